// Alerts over a shown window, on a real X server (tests/x11/with-x.sh):
// only a real display shows them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "SdlInput.h"
#include "platform/alert/Alert.h"
#include "platform/app/Application.h"
#include "platform/core/Time.h"
#include "platform/view/View.h"
#include "platform/window/Window.h"

using namespace std::chrono_literals;
using platform::Alert;
using platform::Rect;

namespace {

// Notes what reaches it: releases and keys.
class NotingView : public platform::View {
public:
    explicit NotingView(Rect frame) : View(frame, "noting") {}
    void KeyDown(const char* bytes, int32_t) override
    {
        keys += bytes;
        if (onKey)
            onKey();
    }
    void MessageReceived(platform::Message* message) override
    {
        if (message->what == platform::kMouseUp)
            releases++;
    }
    std::string keys;           // window thread
    std::atomic<int> releases{0};
    std::function<void()> onKey;  // set before the keys come
};

class Shown {
public:
    Shown() : window(new platform::Window(Rect(40, 40, 439, 299), "Zorpwack alerts test"))
    {
        view = new NotingView(Rect(0, 0, 399, 259));
        window->AddChild(view);
        view->MakeFocus(true);
        window->Show();
    }
    ~Shown()
    {
        if (window->Lock())
            window->Quit();
    }
    // Returns once the window's thread has handled every event pushed so far.
    void sync() { ASSERT_TRUE(window->Sync()); }

    platform::Window* window;
    NotingView* view;
};

// The alert's answer, asked for on a thread of its own.
std::future<int32_t> ask(const char* title)
{
    return std::async(std::launch::async,
                      [title] { return (new Alert(title, "Go on?", "Cancel", "OK"))->Go(); });
}

// True once a window of that title is on screen.
bool onScreen(const char* title)
{
    const std::string command = std::string("xdotool search --onlyvisible --name '^") + title + "$' >/dev/null 2>&1";
    for (int i = 0; i < 200; i++) {
        if (std::system(command.c_str()) == 0)
            return true;
        std::this_thread::sleep_for(25ms);
    }
    return false;
}

// A wait that can't hang the test run: a deadlock ends the process.
int32_t answerOf(std::future<int32_t>& answer)
{
    if (answer.wait_for(10s) != std::future_status::ready) {
        ADD_FAILURE() << "no answer: the alert is stuck";
        std::fflush(stdout);
        std::_Exit(1);
    }
    return answer.get();
}

TEST(Alerts, ReturnAndEscapeTypedIntoTheWindowAnswerTheTopOneAndReleasesStillReachIt)
{
    platform::Application application("application/x-vnd.test-alerts");
    Shown shown;
    for (SDL_Keycode key : {SDLK_RETURN, SDLK_ESCAPE}) {
        std::future<int32_t> answer = ask("Zorpwack question");
        ASSERT_TRUE(onScreen("Zorpwack question"));
        const int before = shown.view->releases;
        sdlinput::button(*shown.window, 100, 100, false);
        sdlinput::text(*shown.window, "a");
        shown.sync();
        EXPECT_EQ(shown.view->releases, before + 1) << "a release reaches the window";
        sdlinput::key(*shown.window, key);
        EXPECT_EQ(answerOf(answer), key == SDLK_RETURN ? 1 : 0);
    }
    sdlinput::text(*shown.window, "b");
    shown.sync();
    EXPECT_EQ(shown.view->keys, "b") << "keys wait while an alert is up, and come again after";
}

TEST(Alerts, AskedForByTheWindowsThreadOrWithItsLockTheyAreRefusedAtOnce)
{
    platform::Application application("application/x-vnd.test-alerts");
    Shown shown;
    testing::internal::CaptureStderr();
    std::future<int32_t> locked = std::async(std::launch::async, [&] {
        if (!shown.window->Lock())
            return -2;
        const int32_t answer = (new Alert("Zorpwack locked", "Go on?", "Cancel", "OK"))->Go();
        shown.window->Unlock();
        return answer;
    });
    EXPECT_EQ(answerOf(locked), 0);

    std::promise<int32_t> fromHook;
    shown.view->onKey = [&] { fromHook.set_value((new Alert("Zorpwack hook", "Go on?", "Cancel", "OK"))->Go()); };
    sdlinput::text(*shown.window, "k");
    std::future<int32_t> hook = fromHook.get_future();
    EXPECT_EQ(answerOf(hook), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("zorpwack: alert \"Zorpwack locked\": not shown, asked for by a thread that holds its window"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("alert \"Zorpwack hook\": not shown"), std::string::npos) << err;
}

// SDL wakes the waiting window thread through one of its windows; alerts
// come and go meanwhile. A wake-up sent to a destroyed window would end the
// process with an X error.
TEST(Alerts, ComeAndGoWhileOtherThreadsWakeTheWindow)
{
    platform::Application application("application/x-vnd.test-alerts");
    Shown shown;
    std::atomic<bool> stop{false};
    std::thread waker([&] {
        while (!stop)
            shown.view->Invalidate();
    });
    for (int i = 0; i < 200; i++) {
        std::future<int32_t> answer = ask("Zorpwack again");
        while (answer.wait_for(5ms) != std::future_status::ready)
            sdlinput::key(*shown.window, SDLK_RETURN);
        ASSERT_EQ(answer.get(), 1);
    }
    stop = true;
    waker.join();
}

TEST(Alerts, AQuitAnswersThemWithTheirEscapeButtonNowAndLater)
{
    platform::Application application("application/x-vnd.test-alerts");
    Shown shown;
    std::future<int32_t> answer = ask("Zorpwack before");
    ASSERT_TRUE(onScreen("Zorpwack before"));
    application.PostMessage(platform::kQuitRequested);
    EXPECT_EQ(answerOf(answer), 0);
    testing::internal::CaptureStderr();
    std::future<int32_t> later = ask("Zorpwack after");
    EXPECT_EQ(answerOf(later), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Zorpwack after\nGo on?\n"), std::string::npos)
        << "told on standard error instead";
}

}  // namespace
