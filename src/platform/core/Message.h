#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Point.h"

namespace platform {

// A four-character message code: 'mArm' is FourCC("mArm") == 0x6D41726D.
constexpr uint32_t FourCC(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// Codes the platform itself sends.
constexpr uint32_t kQuitRequested = FourCC("_QRQ");
constexpr uint32_t kAboutRequested = FourCC("_ABR");
constexpr uint32_t kMouseUp = FourCC("_MUP");

// A message: a 32-bit code and named fields of a few types. A name may hold
// several values of its type, found by index.
class Message {
public:
    explicit Message(uint32_t what = 0) : what(what) {}

    void AddInt32(const char* name, int32_t value);
    // The value of field `name`, or 0 when the message has none.
    int32_t FindInt32(const char* name, int32_t index = 0) const;
    bool HasInt32(const char* name) const;

    void AddPoint(const char* name, Point value);
    // The point of field `name`, or (0, 0) when the message has none.
    Point FindPoint(const char* name, int32_t index = 0) const;
    bool HasPoint(const char* name) const;

    void AddString(const char* name, const std::string& value);
    // The string of field `name`, or null when the message has none.
    const char* FindString(const char* name, int32_t index = 0) const;

    uint32_t what;

private:
    std::vector<std::pair<std::string, int32_t>> mInt32;
    std::vector<std::pair<std::string, Point>> mPoints;
    std::vector<std::pair<std::string, std::string>> mStrings;
};

}  // namespace platform
