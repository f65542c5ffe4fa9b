/*
 * Maps SDL key codes to the bytes and function-key numbers that views receive, and measures the
 * UTF-8 characters of typed text; it keeps no state between calls.
 */
#include "platform/input/KeyTranslator.h"

#include <SDL.h>

#include <cstring>

namespace platform {
namespace {

struct KeyByte {
    SDL_Keycode sym;
    uint8_t byte;
};

constexpr KeyByte kKeyBytes[] = {
    {SDLK_ESCAPE, kEscapeKey},   {SDLK_RETURN, kEnterKey},      {SDLK_KP_ENTER, kEnterKey},
    {SDLK_BACKSPACE, kBackspaceKey}, {SDLK_TAB, kTabKey},       {SDLK_LEFT, kLeftArrow},
    {SDLK_RIGHT, kRightArrow},   {SDLK_UP, kUpArrow},           {SDLK_DOWN, kDownArrow},
    {SDLK_HOME, kHomeKey},       {SDLK_END, kEndKey},           {SDLK_PAGEUP, kPageUpKey},
    {SDLK_PAGEDOWN, kPageDownKey}, {SDLK_DELETE, kDeleteKey},
};

}  // namespace

bool KeyTranslator::ByteForKey(int32_t sdlKey, uint8_t& byte)
{
    for (const KeyByte& key : kKeyBytes)
        if (key.sym == sdlKey) {
            byte = key.byte;
            return true;
        }
    return false;
}

int32_t KeyTranslator::FunctionKey(int32_t sdlKey)
{
    if (sdlKey == SDLK_PAUSE)
        return kPauseKey;
    // Subtracting works because SDL numbers F1 to F12 in one unbroken run: F5 gives 2 + 4 = 6.
    return sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12 ? kF1Key + (sdlKey - SDLK_F1) : 0;
}

size_t KeyTranslator::CharacterLength(const char* text)
{
    size_t length = 1;
    auto lead = uint8_t(*text);
    if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    // strnlen stops at the terminating zero, so a character cut short gives fewer bytes: 0xE2 at
    // the very end gives 1, not 3.
    return strnlen(text, length);
}

}  // namespace platform
