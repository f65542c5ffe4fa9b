/*
 * Keeps a mutex-guarded list of the serials whose loops take events, and turns a post into an SDL
 * user event only while its target is listed.
 */
#include "platform/WindowEvents.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform {
namespace {

std::mutex gMutex;
std::vector<uintptr_t> gOpen;  // guarded by gMutex

}  // namespace

uint32_t WindowEvents::Type()
{
    static const uint32_t type = SDL_RegisterEvents(1);
    return type;
}

bool WindowEvents::Post(uintptr_t serial, Code code, uint64_t value)
{
    std::lock_guard lock(gMutex);
    // Serial 0 needs just one open window; another serial must be listed itself, so with only 7
    // open a post to 8 returns false.
    if (gOpen.empty() || (serial != 0 && std::find(gOpen.begin(), gOpen.end(), serial) == gOpen.end()))
        return false;
    SDL_Event event{};
    event.type = Type();
    event.user.code = code;
    event.user.data1 = reinterpret_cast<void*>(serial);
    event.user.data2 = reinterpret_cast<void*>(uintptr_t(value));
    return SDL_PushEvent(&event) == 1;
}

void WindowEvents::Open(uintptr_t serial)
{
    Type();
    std::lock_guard lock(gMutex);
    gOpen.push_back(serial);
}

WindowEvents::Retire::Retire(uintptr_t serial)
{
    // Stays locked until the destructor, so the thread holding a Retire must not call Post or
    // Open: gMutex is not recursive.
    gMutex.lock();
    gOpen.erase(std::remove(gOpen.begin(), gOpen.end(), serial), gOpen.end());
}

WindowEvents::Retire::~Retire()
{
    gMutex.unlock();
}

bool WindowEvents::IsFor(const void* sdlEvent, uintptr_t serial)
{
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    const auto target = reinterpret_cast<uintptr_t>(event.user.data1);
    return target == 0 || target == serial;
}

}  // namespace platform
