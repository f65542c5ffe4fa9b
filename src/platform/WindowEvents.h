#pragma once
#include <cstdint>

namespace platform {

// The way other threads reach a window's thread: SDL user events naming the
// window by its serial number, which unlike its address is never reused.
//
// SDL wakes a thread waiting for events by sending an X event to one of its
// windows, picked when the wait began. A sender may still be on its way to
// that window when the waiting thread goes on and destroys it, and the X
// server then ends the process with BadWindow. So every post goes through
// here, under one lock, and a window's thread destroys its own SDL window
// only inside Retire, under the same lock: no post is under way then, and
// none reaches the window afterwards. (Alerts' windows never get named by a
// wait: see AlertHost.)
class WindowEvents {
public:
    enum Code : int32_t {
        kWake = 1,           // something to present or paint
        kSync = 2,           // value: the ticket to mark done
        kQuit = 3,           // leave the loop and close
        kFullScreen = 4,     // value: 1 for full screen, 0 for the window
        kScreenSize = 5,     // value: width << 32 | height, in screen points
        kAlert = 6,          // an alert waits to be opened
        kDismissAlerts = 7,  // answer every alert with its Escape button
        kTitle = 8,          // show the window's title anew
    };

    // The SDL event type of these events (registered once).
    static uint32_t Type();

    // Any thread: queues `code` for the window `serial`, if its loop runs.
    // Serial 0 reaches every window. False when nobody will take it.
    static bool Post(uintptr_t serial, Code code, uint64_t value = 0);

    // The window's thread: its loop takes events from now on.
    static void Open(uintptr_t serial);

    // The window's thread, closing: no post reaches `serial` once this is
    // made, and none is under way while it lives.
    class Retire {
    public:
        explicit Retire(uintptr_t serial);
        ~Retire();
        Retire(const Retire&) = delete;
        Retire& operator=(const Retire&) = delete;
    };

    // Whether an event of Type() is for the window `serial`.
    static bool IsFor(const void* sdlEvent, uintptr_t serial);
};

}  // namespace platform
