/*
 * Stores named integers in the order added, keeping duplicates.
 */
#include "platform/Message.h"

namespace platform {

void Message::AddInt32(const char* name, int32_t value)
{
    mInt32.emplace_back(name, value);
}

int32_t Message::FindInt32(const char* name, int32_t index) const
{
    // The index drops only on a name match: with a=1, b=5, a=2, index 1 of "a" finds 2. Absent
    // fields give 0, which HasInt32 can tell from a stored 0.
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

}  // namespace platform
