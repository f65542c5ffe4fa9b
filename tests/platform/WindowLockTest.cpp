/*
 * Checks a window's lock, which its holder can take repeatedly and which turns threads away once
 * the window is closing. Each test holds the lock on the main thread and lets other threads try
 * it. The short sleeps give those threads time to reach Lock before the state changes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/window/WindowLock.h"

using namespace std::chrono_literals;

TEST(WindowLock, TheHolderTakesItAgainAndOthersWaitUntilTheLastUnlock)
{
    platform::WindowLock lock;
    ASSERT_TRUE(lock.Lock());
    ASSERT_TRUE(lock.Lock());
    EXPECT_TRUE(lock.IsLocked());

    std::atomic<bool> taken{false};
    std::thread other([&] {
        // IsLocked answers for the calling thread: it is false here while the main thread may
        // still hold the lock.
        EXPECT_FALSE(lock.IsLocked());
        if (lock.Lock()) {
            taken = true;
            lock.Unlock();
        }
    });
    lock.Unlock();
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(taken) << "one Unlock of two gave the lock away";
    lock.Unlock();
    other.join();
    EXPECT_TRUE(taken);
    EXPECT_FALSE(lock.IsLocked());
}

TEST(WindowLock, OnceClosingLockFailsAndWaitersAreReleased)
{
    platform::WindowLock lock;
    ASSERT_TRUE(lock.Lock());
    std::atomic<int> refused{0};
    std::thread waiters[3];
    for (auto& waiter : waiters)
        waiter = std::thread([&] {
            if (!lock.Lock())
                ++refused;
            else
                lock.Unlock();
        });
    std::this_thread::sleep_for(50ms);
    // The waiters are refused although the lock is still held here; one that comes late is refused
    // too, so the count is 3 either way.
    lock.SetClosing();
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(refused, 3);
    EXPECT_TRUE(lock.IsClosing());

    // The holder keeps its lock; newcomers are turned away at once.
    EXPECT_TRUE(lock.IsLocked());
    std::thread late([&] { EXPECT_FALSE(lock.Lock()); });
    late.join();
    lock.UnlockFully();
    EXPECT_FALSE(lock.Lock());
}

TEST(WindowLock, TheClosingWindowStillGetsItAndLetsItsWaitersGo)
{
    platform::WindowLock lock;
    ASSERT_TRUE(lock.Lock());
    ASSERT_TRUE(lock.Lock());
    std::atomic<bool> refused{false};
    std::thread waiter([&] { refused = !lock.Lock(); });
    std::this_thread::sleep_for(20ms);
    lock.SetClosing();
    lock.UnlockFully();  // from depth two, in one call

    std::thread closer([&] {
        // Lock would fail by now. This gets in because UnlockFully gave up both levels above.
        lock.LockWhileClosing();
        EXPECT_TRUE(lock.IsLocked());
        lock.ReleaseWaiters();
    });
    closer.join();
    waiter.join();
    EXPECT_TRUE(refused);
}
