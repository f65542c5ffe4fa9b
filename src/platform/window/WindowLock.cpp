/*
 * Keeps a window's lock as an owning thread id and a depth, a default id meaning free. Threads
 * that can't have it sleep in acquire on one condition variable, counted in mWaiters. Closing
 * wakes them to fail, and ReleaseWaiters sleeps until the count is zero.
 */
#include "platform/window/WindowLock.h"

namespace platform {

bool WindowLock::Lock()
{
    return acquire(false, false);
}

void WindowLock::Reserve()
{
    std::lock_guard lock(mMutex);
    ++mWaiters;
}

bool WindowLock::LockReserved()
{
    return acquire(false, true);
}

void WindowLock::LockWhileClosing()
{
    acquire(true, false);
}

bool WindowLock::acquire(bool evenWhenClosing, bool reserved)
{
    const std::thread::id me = std::this_thread::get_id();
    // Needs no mutex: only this thread stores its own id here.
    if (mOwner.load() == me) {
        if (reserved) {
            std::lock_guard lock(mMutex);
            // A nested take never waits, so Reserve's count is given back here, or ReleaseWaiters
            // would sleep on.
            --mWaiters;
        }
        ++mDepth;
        return true;
    }
    std::unique_lock lock(mMutex);
    auto closed = [&] { return !evenWhenClosing && mClosing.load(); };
    if (!reserved)
        ++mWaiters;
    mCv.wait(lock, [&] { return mOwner.load() == std::thread::id() || closed(); });
    --mWaiters;
    if (closed()) {
        mCv.notify_all();  // the closing window waits for its waiters to leave
        return false;
    }
    mOwner.store(me);
    mDepth = 1;
    return true;
}

void WindowLock::Unlock()
{
    if (--mDepth > 0)
        return;
    // Notified under the mutex: the moment it is released, the window may
    // be deleted by its thread.
    std::lock_guard lock(mMutex);
    mOwner.store(std::thread::id());
    mCv.notify_all();
}

void WindowLock::UnlockFully()
{
    // From depth 3, Unlock now counts 1 to 0 and releases.
    mDepth = 1;
    Unlock();
}

bool WindowLock::IsLocked() const
{
    return mOwner.load() == std::this_thread::get_id();
}

void WindowLock::SetClosing()
{
    std::lock_guard lock(mMutex);
    mClosing.store(true);
    mCv.notify_all();
}

// Needs SetClosing first, or a woken waiter may take the lock instead of leaving.
void WindowLock::ReleaseWaiters()
{
    std::unique_lock lock(mMutex);
    mOwner.store(std::thread::id());
    mCv.notify_all();
    mCv.wait(lock, [&] { return mWaiters == 0; });
}

}  // namespace platform
