#pragma once
#include <atomic>
#include <cstdint>

union SDL_Event;

namespace platform {

// The way other threads reach a window's thread: SDL user events naming the
// window by its serial number, which unlike its address is never reused,
// with a file descriptor the window's thread can wait on beside its display
// connection.
//
// A thread waiting inside SDL is woken by an X event that another thread
// sends to one of SDL's windows, over a display connection of its own. The X
// server may take that request after the waiting thread has gone on and
// destroyed the window, and then ends the process with BadWindow. So on X
// the window's thread never waits inside SDL: it waits on its display
// connection and on the descriptor posts make readable, and SDL, with nobody
// waiting in it, never sends a wake-up. Posts go through here, under one
// lock, which Retire takes while the window's SDL windows go.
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
        kTitle = 8,          // the title changed
        kFillMode = 9,       // the window's fill mode changed
    };

    // The SDL event type of these events (registered once).
    static uint32_t Type();

    // Any thread: queues `code` for the window `serial`, if its loop runs.
    // Serial 0 reaches every window. False when nobody will take it.
    static bool Post(uintptr_t serial, Code code, uint64_t value = 0);
    // A wake for a window whose lock was just let go, from a thread that may
    // no longer touch the window: `pending`, the window's flag of a wake on
    // its way, is cleared only while the window's loop runs (it cannot go
    // meanwhile) and SDL refused the event, so that the next wake is sent.
    static void PostWake(uintptr_t serial, std::atomic<bool>* pending);

    // The window's thread: its loop takes events from now on. Returns a
    // descriptor that becomes readable when something is posted to it (read
    // it empty with Drain), or -1 when none could be made.
    static int Open(uintptr_t serial);
    static void Drain(int fd);

    // The window's thread, closing: no post reaches `serial` once this is
    // made, and none is under way while it lives. Closes the descriptor.
    class Retire {
    public:
        explicit Retire(uintptr_t serial);
        ~Retire();
        Retire(const Retire&) = delete;
        Retire& operator=(const Retire&) = delete;
    };

    // Whether an event of Type() is for the window `serial`.
    static bool IsFor(const SDL_Event& event, uintptr_t serial);

private:
    enum class Sent { kSent, kNobody, kRefused };
    // Under the posts' lock.
    static Sent postLocked(uintptr_t serial, Code code, uint64_t value);
};

}  // namespace platform
