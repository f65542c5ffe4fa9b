#pragma once
#include "platform/window/Window.h"

namespace platform {

// Holds a window's lock for a scope, when it can be had.
class WindowLocker {
public:
    explicit WindowLocker(Window& window) : mWindow(window), mLocked(window.Lock()) {}
    ~WindowLocker()
    {
        if (mLocked)
            mWindow.Unlock();
    }
    WindowLocker(const WindowLocker&) = delete;
    WindowLocker& operator=(const WindowLocker&) = delete;
    explicit operator bool() const { return mLocked; }

private:
    Window& mWindow;
    bool mLocked;
};

}  // namespace platform
