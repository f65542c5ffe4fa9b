// In the browser a page has no pictures folder to save into, and the
// browser takes pictures of a page itself: F12 only says so.
#include "platform/present/Screenshots.h"

#include <cstdio>

namespace platform {

Screenshots::~Screenshots() = default;

void Screenshots::Save(std::vector<uint32_t>, int, int, const std::string&, const std::string&)
{
    std::fprintf(stderr, "zorpwack: screenshot: not saved in the browser, which takes pictures of a page itself\n");
}

}  // namespace platform
