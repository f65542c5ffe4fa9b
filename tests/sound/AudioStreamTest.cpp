/*
 * Runs AudioStream and AudioSubscriber against SDL's dummy driver, so the tests need no sound
 * card. Each test that enters a stream hands its own HookState to hook as user data; hook records
 * what it saw, and the test reads those atomics through waitForCalls or after a pause. Subscribing
 * comes before entering, since EnterStream answers kNotAllowed without a stream.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "platform/audio/AudioStream.h"
#include "platform/audio/AudioSubscriber.h"
#include "platform/core/Time.h"

using namespace platform;

namespace {

struct HookState {
    std::atomic<int> calls{0};
    std::atomic<bool> inside{false};
    std::atomic<bool> sawNoise{false};
    int keepFor = 1 << 30;  // calls before the hook asks to leave
    // Like keepFor, a plain field that the hook reads: set both before EnterStream.
    int64_t dwellUs = 0;
};

bool hook(void* userData, char* buffer, size_t count, void*)
{
    auto* state = static_cast<HookState*>(userData);
    state->inside.store(true);
    // This scan must precede the fill below, or it would find the hook's own bytes.
    for (size_t i = 0; i < count; ++i)
        if (buffer[i] != 0)
            state->sawNoise.store(true);
    // Leave garbage behind: the next buffer must arrive silent again.
    for (size_t i = 0; i < count; ++i)
        buffer[i] = static_cast<char>(i * 13 + 1);
    if (state->dwellUs)
        snooze(state->dwellUs);
    state->inside.store(false);
    // With keepFor at 2, the first call returns true (1 < 2) and the second false (2 < 2).
    return ++state->calls < state->keepFor;
}

bool waitForCalls(const HookState& state, int calls)
{
    // The deadline turns a stream that stops calling into a failure instead of a hang.
    const int64_t deadline = system_time() + 10'000'000;
    while (state.calls.load() < calls)
        if (system_time() > deadline)
            return false;
        else
            snooze(1'000);
    return true;
}

class AudioOut : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

}  // namespace

TEST_F(AudioOut, HookMixesIntoSilenceUntilTheSubscriberLeaves)
{
    AudioStream stream;
    ASSERT_EQ(stream.SetSamplingRate(44100.0f), kOk);
    AudioSubscriber subscriber("bCSound");
    EXPECT_EQ(subscriber.Name(), "bCSound");
    HookState state;
    state.dwellUs = 40'000;
    EXPECT_EQ(subscriber.EnterStream(hook, &state), kNotAllowed);
    ASSERT_EQ(subscriber.Subscribe(&stream), kOk);
    EXPECT_TRUE(stream.IsOpen());
    ASSERT_EQ(subscriber.EnterStream(hook, &state), kOk);
    ASSERT_TRUE(waitForCalls(state, 3));

    // Leaving waits out the hook that is running; none follows.
    const int64_t deadline = system_time() + 10'000'000;
    // Catches the hook mid-call: a dwell of 40'000 against polls of 500 leaves time to reach
    // ExitStream while it still runs.
    while (!state.inside.load() && system_time() < deadline)
        snooze(500);
    ASSERT_TRUE(state.inside.load());
    ASSERT_EQ(subscriber.ExitStream(), kOk);
    EXPECT_FALSE(state.inside.load());
    const int calls = state.calls.load();
    snooze(100'000);
    EXPECT_EQ(state.calls.load(), calls);
    EXPECT_FALSE(state.sawNoise.load());
}

TEST_F(AudioOut, HookReturningFalseLeavesTheStream)
{
    AudioStream stream;
    AudioSubscriber subscriber("leaver");
    HookState state;
    state.keepFor = 2;
    ASSERT_EQ(subscriber.Subscribe(&stream), kOk);
    ASSERT_EQ(subscriber.EnterStream(hook, &state), kOk);
    ASSERT_TRUE(waitForCalls(state, 2));
    // Leaves time for an unwanted third call to show up in the count.
    snooze(150'000);
    EXPECT_EQ(state.calls.load(), 2);
}

TEST_F(AudioOut, OpeningFailsWithoutADevice)
{
    // Replaces the value SetUp stored, before any stream opens.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    {
        AudioStream stream;
        AudioSubscriber subscriber("bCSound");
        EXPECT_NE(subscriber.Subscribe(&stream), kOk);
        EXPECT_FALSE(stream.IsOpen());
        EXPECT_EQ(subscriber.ExitStream(), kOk);
    }
    // A failed open leaves audio usable for the next try.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioStream stream;
    AudioSubscriber subscriber("bCSound");
    EXPECT_EQ(subscriber.Subscribe(&stream), kOk);
    EXPECT_EQ(stream.SetSamplingRate(0.0f), kBadValue);
}
