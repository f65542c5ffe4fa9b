/*
 * Exercises CThread's launch, message port and shutdown against real kernel threads. Most tests
 * launch a function that returns at once, because the port keeps working for the test's own thread
 * until the wrapper is deleted. Where a live thread matters, gRelease holds it inside its function
 * and gEntered shows that it got there. Tests share these two flags, so each one that depends on
 * them sets them before launching.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/core/Port.h"
#include "platform/core/Thread.h"
#include "platform/core/Time.h"
#include "thread/CSem.h"
#include "thread/CThread.h"

// The wrappers number their kernel objects from one process-wide counter, so
// the naming test runs first and alone launches before the others.

namespace {

std::atomic<bool> gRelease{false};
std::atomic<int> gEntered{0};

void waitUntilReleased()
{
    ++gEntered;
    while (!gRelease.load())
        platform::snooze(1000);
}

void returnAtOnce() {}

}  // namespace

TEST(CThread, FirstLaunchIsNumberOneAndSecondLaunchIsRefused)
{
    // Semaphores are numbered apart from threads: both this one and the first thread below get
    // number 1.
    CSem sem;  // independent counter
    ASSERT_TRUE(sem.init());
    std::string name;
    ASSERT_EQ(platform::get_sem_name(sem.sem(), name), platform::kOk);
    EXPECT_EQ(name, "bCSem_1");

    CThread wrapper;
    EXPECT_TRUE(wrapper.init());
    EXPECT_EQ(wrapper.thread(), -1);
    EXPECT_EQ(wrapper.port(), -1);
    gRelease = false;
    // The thread must still be running while its name is read, so it is held until gRelease is
    // set.
    ASSERT_TRUE(wrapper.launch(waitUntilReleased, 1));
    ASSERT_EQ(platform::get_thread_name(wrapper.thread(), name), platform::kOk);
    EXPECT_EQ(name, "bCThread_1");
    ASSERT_EQ(platform::get_port_name(wrapper.port(), name), platform::kOk);
    EXPECT_EQ(name, "bCThread_1");

    const auto thread = wrapper.thread();
    const auto port = wrapper.port();
    // A refused launch must leave the running thread and its port in place, so both ids are
    // compared with the copies taken before.
    EXPECT_FALSE(wrapper.launch(returnAtOnce, 1));
    EXPECT_EQ(wrapper.thread(), thread);
    EXPECT_EQ(wrapper.port(), port);
    // Must come before waitForEnd(), which would otherwise wait forever on a function that never
    // returns.
    gRelease = true;
    wrapper.waitForEnd();

    CThread next;
    ASSERT_TRUE(next.launch(returnAtOnce, 0));
    ASSERT_EQ(platform::get_thread_name(next.thread(), name), platform::kOk);
    EXPECT_EQ(name, "bCThread_2");  // the refused launch used no number
    next.waitForEnd();
}

TEST(CThread, MessagesArriveInOrderWithTheirPayload)
{
    CThread wrapper;
    gRelease = true;
    ASSERT_TRUE(wrapper.launch(returnAtOnce, 1));
    // A negative number travels inside the pointer. The third message's 1 << 40 would be lost if
    // the pointer were cut to 32 bits, and 0xFFFFFFFF fills the whole value field.
    int y = -37;
    const struct {
        uint32_t code, value;
        void* data;
    } sent[] = {{0x6D46757A, 640, reinterpret_cast<void*>(intptr_t(y))},
                {0x6D41726D, 7, nullptr},
                {0x72647277, 0xFFFFFFFF, reinterpret_cast<void*>(intptr_t(1) << 40)}};
    // All three are queued before the first is read, so the loop below checks order as well as
    // content.
    for (const auto& m : sent)
        wrapper.postMessage(&wrapper, m.code, m.value, m.data);
    for (const auto& m : sent) {
        uint32_t code = 0, value = 0;
        void* data = nullptr;
        ASSERT_TRUE(wrapper.receiveMessage(code, value, data));
        EXPECT_EQ(code, m.code);
        EXPECT_EQ(value, m.value);
        EXPECT_EQ(data, m.data);
    }
    EXPECT_EQ(static_cast<int32_t>(reinterpret_cast<intptr_t>(sent[0].data)), -37);
    wrapper.waitForEnd();
}

TEST(CThread, EmptyOrMissingPortLeavesOutputsAlone)
{
    CThread neverLaunched;
    uint32_t code = 11, value = 22;
    // A recognisable non-null pointer, so that a failed receive that cleared the output would
    // show.
    void* data = &code;
    EXPECT_FALSE(neverLaunched.receiveMessage(code, value, data));
    neverLaunched.postMessage(&neverLaunched, 1, 2, nullptr);  // no port: dropped
    neverLaunched.postMessage(nullptr, 1, 2, nullptr);
    neverLaunched.waitForEnd();  // returns at once

    CThread wrapper;
    ASSERT_TRUE(wrapper.launch(returnAtOnce, 1));
    const platform::bigtime_t start = platform::system_time();
    EXPECT_FALSE(wrapper.receiveMessage(code, value, data));
    // Times are in microseconds: an empty port must answer within a second rather than wait for a
    // message.
    EXPECT_LT(platform::system_time() - start, 1000000);
    EXPECT_EQ(code, 11u);
    EXPECT_EQ(value, 22u);
    EXPECT_EQ(data, &code);
    wrapper.waitForEnd();
}

TEST(CThread, AFullPortDropsWithoutBlockingTheSender)
{
    CThread wrapper;
    ASSERT_TRUE(wrapper.launch(returnAtOnce, 1));
    // 128 messages fill the port. The next one carries code 2 and value 999, so it would stand out
    // below if it were queued or had pushed out an older one.
    for (uint32_t i = 0; i < 128; ++i)
        wrapper.postMessage(&wrapper, 1, i, nullptr);
    const platform::bigtime_t start = platform::system_time();
    wrapper.postMessage(&wrapper, 2, 999, nullptr);
    EXPECT_LT(platform::system_time() - start, 1000000);
    for (uint32_t i = 0; i < 128; ++i) {
        uint32_t code = 0, value = 0;
        void* data = nullptr;
        ASSERT_TRUE(wrapper.receiveMessage(code, value, data));
        EXPECT_EQ(code, 1u);
        EXPECT_EQ(value, i);
    }
    uint32_t code = 0, value = 0;
    void* data = nullptr;
    EXPECT_FALSE(wrapper.receiveMessage(code, value, data));
    wrapper.waitForEnd();
}

TEST(CThread, DeletingAnEndedWrapperDeletesItsPortAndMessages)
{
    auto* wrapper = new CThread;
    ASSERT_TRUE(wrapper->launch(returnAtOnce, 3));
    wrapper->postMessage(wrapper, 5, 5, nullptr);
    // The id is copied while the wrapper exists, since it is needed after the delete. One message
    // is still unread at that point.
    const auto port = wrapper->port();
    wrapper->waitForEnd();
    delete wrapper;
    EXPECT_LT(platform::port_count(port), 0);
}

TEST(CThread, EngineThreadRunsOnceAndWaitForEndJoinsIt)
{
    CThread wrapper;
    gEntered = 0;
    gRelease = false;
    ASSERT_TRUE(wrapper.launch(waitUntilReleased, 1));
    // Waits until the function has been entered, so that waitForEnd() below has a running thread
    // to join.
    while (gEntered.load() == 0)
        platform::snooze(1000);
    gRelease = true;
    wrapper.waitForEnd();
    EXPECT_EQ(gEntered.load(), 1);
    wrapper.waitForEnd();  // already ended: at once
}
