// SIGINT and SIGTERM become the application's quit request. In an executable
// of its own: a signal sent to the process must find no thread of an earlier
// test that still takes it the default way.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "platform/app/Application.h"
#include "platform/app/QuitSignals.h"

namespace {

bool blockedHere(int signal)
{
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, signal) == 1;
}

constexpr platform::bigtime_t kPatience = 60000000;

// Counts the requests to hurry a quit.
class HurriedApplication : public platform::Application {
public:
    HurriedApplication() : platform::Application("application/x-vnd.test-signals") {}
    void HurryQuit() override { hurried++; }
    std::atomic<int> hurried{0};
};

class QuitSignalsTest : public ::testing::TestWithParam<int> {};

TEST_P(QuitSignalsTest, ASignalToTheProcessPostsOneQuitRequest)
{
    platform::Application application("application/x-vnd.test-signals");
    {
        platform::QuitSignals signals(application, kPatience);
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
        platform::QuitSignals signals(application, kPatience);
        ASSERT_EQ(raise(SIGTERM), 0);  // pending for this thread only: never read
    }
    EXPECT_FALSE(blockedHere(SIGTERM));
}

TEST(QuitSignals, ASecondSignalHurriesTheQuitUnderWay)
{
    HurriedApplication application;
    {
        platform::QuitSignals signals(application, kPatience);
        ASSERT_EQ(kill(getpid(), SIGINT), 0);
        ASSERT_TRUE(application.TakeMessage(5000000).has_value());
        EXPECT_TRUE(application.IsQuitting());
        ASSERT_EQ(kill(getpid(), SIGINT), 0);
        for (int i = 0; i < 500 && application.hurried == 0; i++)
            usleep(10000);
        EXPECT_EQ(application.hurried, 1);
        EXPECT_FALSE(application.TakeMessage(100000).has_value()) << "no second quit request";
    }
}

// The application never runs its loop here: a start-up stuck on a display.
TEST(QuitSignals, AStartUpThatNeverEndsIsGivenUpAfterThePatience)
{
    EXPECT_EXIT(
        {
            platform::Application application("application/x-vnd.test-signals");
            platform::QuitSignals signals(application, 300000);
            kill(getpid(), SIGTERM);
            sleep(10);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "zorpwack: still not started 0\\.[34] s after the quit signal: ending now");
}

}  // namespace
