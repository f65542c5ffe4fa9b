#pragma once
#include <mutex>

#include "platform/window/Window.h"

namespace platform {

// Holds a window's lock for a scope, when it can be had.
class WindowLocker {
public:
    explicit WindowLocker(Window& window) : WindowLocker(&window) {}
    // A view not in a window yet has no window: nothing to lock.
    explicit WindowLocker(Window* window) : mWindow(window && window->Lock() ? window : nullptr) {}
    // For a lock taken another way (Application::lockIfRegistered).
    WindowLocker(Window& window, std::adopt_lock_t) : mWindow(&window) {}
    ~WindowLocker()
    {
        if (mWindow)
            mWindow->Unlock();
    }
    WindowLocker(const WindowLocker&) = delete;
    WindowLocker& operator=(const WindowLocker&) = delete;
    explicit operator bool() const { return mWindow != nullptr; }

private:
    Window* mWindow;  // null when not held
};

}  // namespace platform
