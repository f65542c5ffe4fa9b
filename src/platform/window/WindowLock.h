#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

// A window's lock: reentrant for the thread that holds it, and once the
// window starts closing every thread waiting for it gives up, so nobody
// sleeps on a window that is going away.
class WindowLock {
public:
    WindowLock() = default;
    WindowLock(const WindowLock&) = delete;
    WindowLock& operator=(const WindowLock&) = delete;

    // False once the window is closing.
    bool Lock();
    // For a thread that found the window in a registry: Reserve, made while
    // the registry still holds the window, counts the thread as waiting, so
    // the window's memory stays until LockReserved has returned.
    void Reserve();
    bool LockReserved();
    // For the window's own last rites: taken even while closing.
    void LockWhileClosing();
    void Unlock();
    // Gives the lock up whatever the depth it was taken to.
    void UnlockFully();
    bool IsLocked() const;  // by the calling thread
    // For the holder: whether the next Unlock gives the lock up.
    bool IsOutermost() const { return mDepth == 1; }

    void SetClosing();
    bool IsClosing() const { return mClosing.load(); }
    // Lets the lock go and returns once no thread waits in Lock any more,
    // so the window's memory may go.
    void ReleaseWaiters();

private:
    bool acquire(bool evenWhenClosing, bool reserved);

    std::mutex mMutex;
    std::condition_variable mCv;
    std::atomic<std::thread::id> mOwner{};
    std::atomic<bool> mClosing{false};
    int mDepth = 0;    // owner only
    int mWaiters = 0;  // guarded by mMutex
};

}  // namespace platform
