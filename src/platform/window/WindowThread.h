#pragma once
#include <functional>
#include <string>
#include <thread>

namespace platform {

// The thread a window runs on, which makes every SDL video call. Bringing
// SDL video up takes tens of milliseconds (the display connection, its
// input method, its keyboard tables); a program may start the thread of its
// first window early, while it reads what that window will show, and the
// window then runs on it. A failure is only told when the window opens, as
// if video had come up then.
class WindowThread {
public:
    // How SDL video came up on the thread.
    struct Video {
        bool up = false;
        std::string error;  // SDL's words when it did not
    };
    // Runs on the thread once video was tried. When video came up, the body
    // owns it and lets it go (sdlQuitSubSystem) when done with it.
    using Body = std::function<void(const Video&)>;

    // Starts the thread for the next window shown, and SDL video on it. On
    // leaving its scope, a thread no window took lets SDL video go and ends,
    // once the display has answered; one whose display has not answered in
    // a few seconds is left to the process's end.
    class Early {
    public:
        Early();
        ~Early();
        Early(const Early&) = delete;
        Early& operator=(const Early&) = delete;
    };

    // Runs `body` on the early thread if one waits for a window, else on a
    // new thread that brings SDL video up first.
    static std::thread Start(Body body);
};

}  // namespace platform
