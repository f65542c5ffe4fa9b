/*
 * Keeps the fields of each type as name and value pairs in the order they were added, so adding a
 * name again appends a value instead of replacing one. Lookups scan from the front.
 */
#include "platform/core/Message.h"

namespace platform {

void Message::AddInt32(const char* name, int32_t value)
{
    mInt32.emplace_back(name, value);
}

int32_t Message::FindInt32(const char* name, int32_t index) const
{
    // The index drops only when the name matches: with a=5, b=7, a=9, index 1 of "a" passes 5 and
    // returns 9.
    for (const auto& [field, value] : mInt32)
        if (field == name && index-- == 0)
            return value;
    return 0;
}

bool Message::HasInt32(const char* name) const
{
    for (const auto& field : mInt32)
        if (field.first == name)
            return true;
    return false;
}

void Message::AddPoint(const char* name, Point value)
{
    mPoints.emplace_back(name, value);
}

Point Message::FindPoint(const char* name, int32_t index) const
{
    for (const auto& [field, value] : mPoints)
        if (field == name && index-- == 0)
            return value;
    return {};
}

bool Message::HasPoint(const char* name) const
{
    for (const auto& field : mPoints)
        if (field.first == name)
            return true;
    return false;
}

void Message::AddString(const char* name, const std::string& value)
{
    mStrings.emplace_back(name, value);
}

const char* Message::FindString(const char* name, int32_t index) const
{
    // The pointer refers to this message's own string, so a later AddString may invalidate it.
    for (const auto& [field, value] : mStrings)
        if (field == name && index-- == 0)
            return value.c_str();
    return nullptr;
}

}  // namespace platform
