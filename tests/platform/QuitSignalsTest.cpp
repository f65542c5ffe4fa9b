// SIGINT and SIGTERM become the application's quit request. In an executable
// of its own: a signal sent to the process must find no thread of an earlier
// test that still takes it the default way.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include "platform/Application.h"
#include "platform/QuitSignals.h"

namespace {

bool blockedHere(int signal)
{
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, signal) == 1;
}

class QuitSignalsTest : public ::testing::TestWithParam<int> {};

TEST_P(QuitSignalsTest, ASignalToTheProcessPostsOneQuitRequest)
{
    platform::Application application("application/x-vnd.test-signals");
    {
        platform::QuitSignals signals(application);
        ASSERT_TRUE(signals.IsWatching());
        ASSERT_EQ(kill(getpid(), GetParam()), 0);
        const std::optional<platform::Message> message = application.TakeMessage(5000000);
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->what, platform::kQuitRequested);
        EXPECT_FALSE(application.TakeMessage(100000).has_value());
    }
    // Gone, it leaves the signals as it found them.
    EXPECT_FALSE(blockedHere(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalsTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "SIGINT" : "SIGTERM"; });

TEST(QuitSignals, ASignalThatComesDuringTheQuitDoesNotKillTheProcessOnItsWayOut)
{
    platform::Application application("application/x-vnd.test-signals");
    {
        platform::QuitSignals signals(application);
        ASSERT_EQ(raise(SIGTERM), 0);  // pending for this thread only: never read
    }
    EXPECT_FALSE(blockedHere(SIGTERM));
}

TEST(QuitSignals, ASecondSignalEndsTheProcessAtOnce)
{
    EXPECT_EXIT(
        {
            platform::Application application("application/x-vnd.test-signals");
            platform::QuitSignals signals(application);
            kill(getpid(), SIGINT);
            application.TakeMessage(5000000);
            kill(getpid(), SIGINT);
            sleep(10);
            std::exit(0);
        },
        ::testing::ExitedWithCode(128 + SIGINT), "");
}

}  // namespace
