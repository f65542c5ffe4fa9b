/*
 * Carries codes to window threads through SDL's event queue. Open lists a window, a post finds it
 * there, queues the event and writes to its descriptor, and Retire takes it off. One mutex spans
 * each of these steps on the list, so no descriptor is closed halfway through a post.
 */
#include "platform/window/WindowEvents.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/present/Display.h"

namespace platform {
namespace {

struct OpenWindow {
    uintptr_t serial;
    int fd;
};

std::mutex gMutex;
std::vector<OpenWindow> gOpen;  // guarded by gMutex

void wakeUp(int fd)
{
    const uint64_t one = 1;
    if (fd >= 0)
        (void)!write(fd, &one, sizeof one);
}

}  // namespace

uint32_t WindowEvents::Type()
{
    static const uint32_t type = SDL_RegisterEvents(1);
    return type;
}

bool WindowEvents::Post(uintptr_t serial, Code code, uint64_t value)
{
    std::lock_guard lock(gMutex);
    return postLocked(serial, code, value) == Sent::kSent;
}

void WindowEvents::PostWake(uintptr_t serial, std::atomic<bool>* pending)
{
    std::lock_guard lock(gMutex);
    // After kNobody the window may be gone and its flag with it, so the flag is touched only on
    // kRefused, when the entry is still listed.
    if (postLocked(serial, kWake, 0) == Sent::kRefused)
        pending->store(false);
}

WindowEvents::Sent WindowEvents::postLocked(uintptr_t serial, Code code, uint64_t value)
{
    auto target = std::find_if(gOpen.begin(), gOpen.end(), [serial](const OpenWindow& o) { return o.serial == serial; });
    if (gOpen.empty() || (serial != 0 && target == gOpen.end()))
        return Sent::kNobody;
    SDL_Event event{};
    event.type = Type();
    event.user.code = code;
    event.user.data1 = reinterpret_cast<void*>(serial);
    // The value travels as a pointer: 640 x 480 for kScreenSize is 640 << 32 | 480, which needs a
    // 64-bit one.
    event.user.data2 = reinterpret_cast<void*>(uintptr_t(value));
    if (SDL_PushEvent(&event) != 1)
        return Sent::kRefused;
    if (serial != 0) {
        // Written after the push, so the woken thread finds the event queued.
        wakeUp(target->fd);
    } else {
        for (const OpenWindow& open : gOpen)
            wakeUp(open.fd);
    }
    return Sent::kSent;
}

int WindowEvents::Open(uintptr_t serial)
{
    Type();
    const int fd = Display::OpenWakeFd();
    std::lock_guard lock(gMutex);
    gOpen.push_back({serial, fd});
    return fd;
}

void WindowEvents::Drain(int fd)
{
    uint64_t count = 0;
    if (fd >= 0)
        (void)!read(fd, &count, sizeof count);
}

WindowEvents::Retire::Retire(uintptr_t serial)
{
    // Held until the destructor; a post from the same thread before then would deadlock, as the
    // mutex isn't recursive.
    gMutex.lock();
    for (auto it = gOpen.begin(); it != gOpen.end();) {
        if (it->serial != serial) {
            ++it;
            continue;
        }
        if (it->fd >= 0)
            close(it->fd);
        it = gOpen.erase(it);
    }
}

WindowEvents::Retire::~Retire()
{
    gMutex.unlock();
}

bool WindowEvents::IsFor(const SDL_Event& event, uintptr_t serial)
{
    const auto target = reinterpret_cast<uintptr_t>(event.user.data1);
    return target == 0 || target == serial;
}

}  // namespace platform
