/*
 * Exercises the clock, semaphore, thread and port calls through their ids and status codes. Times
 * are in microseconds. Short snoozes give another thread the chance to reach a state, or to show
 * that it wrongly left one, before the test looks. Several tests go on using an id after it was
 * deleted or killed, and expect a negative result.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/core/Port.h"
#include "platform/core/Semaphore.h"
#include "platform/core/Thread.h"
#include "platform/core/Time.h"

using namespace platform;

TEST(Time, ClockIsMonotonicAndSnoozeSleepsAtLeastItsTime)
{
    const bigtime_t start = system_time();
    snooze(20000);
    const bigtime_t elapsed = system_time() - start;
    EXPECT_GE(elapsed, 20000);
    // A 20 ms sleep counted in nanoseconds would read 20000000 and break this limit, while a slow
    // machine still has almost five seconds to spare.
    EXPECT_LE(system_time() - start, 5000000);  // sanity: microseconds, not nanoseconds
}

TEST(Semaphore, RelativeTimeoutRunsOutAndAReleaseWakesTheWaiter)
{
    const sem_id sem = create_sem(0, "frame rate sem");
    ASSERT_GT(sem, 0);
    std::string name;
    ASSERT_EQ(get_sem_name(sem, name), kOk);
    EXPECT_EQ(name, "frame rate sem");

    bigtime_t start = system_time();
    EXPECT_EQ(acquire_sem_etc(sem, 1, 30000), kTimedOut);
    EXPECT_GE(system_time() - start, 30000);
    // With no time to wait, a semaphore reports kTimedOut, whereas an empty port reports
    // kWouldBlock.
    EXPECT_EQ(acquire_sem_etc(sem, 1, 0), kTimedOut);

    std::thread releaser([&] {
        snooze(10000);
        release_sem(sem);
    });
    // The limit is ten seconds against a release after about 10 ms, so running out means a lost
    // wake-up and not a slow machine. The join below comes before delete_sem so that the release
    // cannot meet a deleted semaphore.
    EXPECT_EQ(acquire_sem_etc(sem, 1, 10000000), kOk);
    releaser.join();

    EXPECT_EQ(delete_sem(sem), kOk);
    EXPECT_LT(acquire_sem_etc(sem, 1, 0), 0);
    EXPECT_LT(delete_sem(sem), 0);
}

namespace {

// Atomic because spawned threads raise it while the test thread reads it. The tests share it, so
// each one that uses it sets it to zero first.
std::atomic<int> gRuns{0};
int32_t countRun(void* data)
{
    ++gRuns;
    // The pointer carries a plain number, not an address: 42 passed to spawn_thread comes back as
    // exit value 42.
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(data));
}

}  // namespace

TEST(Thread, StartsSuspendedRunsOnResumeAndReportsItsExitValue)
{
    gRuns = 0;
    const thread_id thread = spawn_thread(countRun, "worker", kNormalPriority, reinterpret_cast<void*>(42));
    ASSERT_GT(thread, 0);
    // Gives a thread that wrongly started by itself 20 ms to show up in gRuns.
    snooze(20000);
    EXPECT_EQ(gRuns.load(), 0);
    std::string name;
    ASSERT_EQ(get_thread_name(thread, name), kOk);
    EXPECT_EQ(name, "worker");
    ASSERT_EQ(resume_thread(thread), kOk);
    int32_t exitValue = 0;
    ASSERT_EQ(wait_for_thread(thread, &exitValue), kOk);
    EXPECT_EQ(exitValue, 42);
    EXPECT_EQ(gRuns.load(), 1);
    EXPECT_EQ(wait_for_thread(thread, &exitValue), kOk);  // again: at once
    EXPECT_EQ(kill_thread(thread), kOk);                   // ended: just reaped
    EXPECT_LT(wait_for_thread(thread, nullptr), 0);
}

TEST(Thread, AKilledSuspendedThreadNeverRuns)
{
    gRuns = 0;
    const thread_id thread = spawn_thread(countRun, "never", kLowPriority, nullptr);
    ASSERT_GT(thread, 0);
    EXPECT_EQ(kill_thread(thread), kOk);
    EXPECT_EQ(gRuns.load(), 0);
    EXPECT_LT(resume_thread(thread), 0);
}

TEST(Port, KeepsOrderAndPayloadAndDropsWhenFull)
{
    const port_id port = create_port(4, "test port");
    ASSERT_GT(port, 0);
    for (int32_t i = 0; i < 4; ++i) {
        // Code and payload differ, 0 to 3 against 1000 to 1003, so a message out of order or
        // paired with the wrong payload shows up when read back.
        const int64_t payload = 1000 + i;
        EXPECT_EQ(write_port(port, i, &payload, sizeof payload), kOk);
    }
    const int64_t extra = 9;
    EXPECT_EQ(write_port(port, 99, &extra, sizeof extra), kWouldBlock);
    EXPECT_EQ(port_count(port), 4);
    for (int32_t i = 0; i < 4; ++i) {
        // Asking for the size must leave the message in place, since the read below still expects
        // it.
        ASSERT_EQ(port_buffer_size_etc(port, 0), static_cast<ssize_t>(sizeof(int64_t)));
        int32_t code = -1;
        int64_t payload = 0;
        ASSERT_EQ(read_port(port, &code, &payload, sizeof payload), static_cast<ssize_t>(sizeof payload));
        EXPECT_EQ(code, i);
        EXPECT_EQ(payload, 1000 + i);
    }
    EXPECT_EQ(port_buffer_size_etc(port, 0), kWouldBlock);
    // One byte over the limit. The port has been emptied by now, so the refusal is about size, not
    // lack of room.
    char big[kMaxPortMessageSize + 1] = {};
    EXPECT_EQ(write_port(port, 1, big, sizeof big), kBadValue);
    EXPECT_EQ(delete_port(port), kOk);
    EXPECT_LT(write_port(port, 1, nullptr, 0), 0);
    EXPECT_LT(port_buffer_size_etc(port, 0), 0);
}

TEST(Port, DeletingWakesAWaitingReader)
{
    const port_id port = create_port(2, "doomed");
    ASSERT_GT(port, 0);
    std::thread reader([&] { EXPECT_LT(read_port(port, nullptr, nullptr, 0), 0); });
    // Gives the reader time to block first. If deleting did not wake it, the join below would
    // hang.
    snooze(10000);
    delete_port(port);
    reader.join();
}
