#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// Bytes KeyDown receives for keys that type no text.
enum : uint8_t {
    kHomeKey = 0x01,
    kEndKey = 0x04,
    kBackspaceKey = 0x08,
    kTabKey = 0x09,
    kEnterKey = 0x0A,
    kPageUpKey = 0x0B,
    kPageDownKey = 0x0C,
    kFunctionKey = 0x10,  // the message's "key" field says which: F1 is 2 ... F12 is 13, Pause 16
    kEscapeKey = 0x1B,
    kLeftArrow = 0x1C,
    kRightArrow = 0x1D,
    kUpArrow = 0x1E,
    kDownArrow = 0x1F,
    kDeleteKey = 0x7F,
};
constexpr int32_t kF1Key = 2;
constexpr int32_t kPauseKey = 16;

// What the views receive for SDL's keys and typed text.
class KeyTranslator {
public:
    // The byte of a key that types no text; false for any other key.
    static bool ByteForKey(int32_t sdlKey, uint8_t& byte);
    // kF1Key ... kF1Key + 11 for F1-F12, kPauseKey for Pause, 0 for any other key.
    static int32_t FunctionKey(int32_t sdlKey);
    // Length in bytes of the UTF-8 character `text` starts with, never
    // running past the terminating zero; 0 at the end of the text.
    static size_t CharacterLength(const char* text);
};

}  // namespace platform
