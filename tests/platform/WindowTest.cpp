#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SdlInput.h"
#include "platform/app/Application.h"
#include "platform/core/Time.h"
#include "platform/picture/Bitmap.h"
#include "platform/picture/ColorMap.h"
#include "platform/view/View.h"
#include "platform/window/Window.h"
#include "platform/window/WindowEvents.h"

using platform::Bitmap;
using platform::Message;
using platform::Point;
using platform::Rect;
using platform::View;
using platform::Window;

namespace {

uint32_t screenArgb(uint8_t index)
{
    platform::rgb_color c = platform::ColorMap::screen().colorForIndex(index);
    return 0xFF000000u | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
}

// A bitmap whose every pixel tells where it is.
void fillPattern(Bitmap& bitmap)
{
    for (int y = 0; y <= int(bitmap.Bounds().bottom); ++y)
        for (int x = 0; x <= int(bitmap.Bounds().right); ++x)
            bitmap.Bits()[y * bitmap.BytesPerRow() + x] = uint8_t((x + 7 * y) % 255);
}

// Draws the bitmap the way the game's views do, source and destination alike.
class BitmapView : public View {
public:
    BitmapView(Rect frame, const Bitmap* bitmap) : View(frame, "bitmap"), mBitmap(bitmap) {}
    void Draw(Rect update) override { DrawBitmap(mBitmap, update, update); }

private:
    const Bitmap* mBitmap;
};

// Writes down every hook call, as text.
class RecordingView : public View {
public:
    RecordingView(Rect frame, const char* name, std::vector<std::string>* log) : View(frame, name), mLog(log) {}

    void MouseDown(Point where) override
    {
        MakeFocus(true);
        note("down " + at(where));
    }
    void MouseMoved(Point where, uint32_t transit, const Message*) override
    {
        note("moved " + at(where) + " t" + std::to_string(transit));
    }
    void KeyDown(const char* bytes, int32_t numBytes) override
    {
        std::string text = "key";
        for (int32_t i = 0; i < numBytes; ++i)
            text += " " + std::to_string(uint8_t(bytes[i]));
        if (int32_t key = Window()->CurrentMessage()->FindInt32("key"))
            text += " F" + std::to_string(key);
        note(text);
    }
    void MessageReceived(Message* message) override
    {
        if (message->what == platform::kMouseUp)
            note("up " + at(message->FindPoint("where")));
    }

private:
    static std::string at(Point p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }
    void note(const std::string& what) { mLog->push_back(std::string(Name()) + " " + what); }
    std::vector<std::string>* mLog;
};

// Sees every mouse-up the window dispatches, and answers close requests
// with a given list of answers.
class TestWindow : public Window {
public:
    TestWindow(Rect frame, std::vector<std::string>* log, std::atomic<bool>* gone = nullptr)
        : Window(frame, "test", platform::kNotResizable | platform::kNotZoomable), mLog(log), mGone(gone)
    {
    }
    void DispatchMessage(Message* message, View* target) override
    {
        if (message->what == platform::kMouseUp && mLog)
            mLog->push_back(std::string("window up to ") + (target ? target->Name() : "none"));
        Window::DispatchMessage(message, target);
    }
    bool QuitRequested() override
    {
        ++mAsked;
        return mAsked > mRefusals;
    }
    int mRefusals = 0;
    std::atomic<int> mAsked{0};

protected:
    ~TestWindow() override
    {
        if (mGone)
            mGone->store(true);
    }

private:
    std::vector<std::string>* mLog;
    std::atomic<bool>* mGone;
};

bool waitFor(const std::atomic<bool>& flag)
{
    for (platform::bigtime_t end = platform::system_time() + 10000000; platform::system_time() < end;) {
        if (flag.load())
            return true;
        platform::snooze(2000);
    }
    return false;
}

}  // namespace

TEST(WindowDraw, BitmapsReachTheFrameThroughTheColourMapInsideTheVisibleViewOnly)
{
    struct Case {
        const char* name;
        Point scroll;
        Rect rect;  // source and destination, view coordinates
    };
    const Case cases[] = {
        {"whole bitmap, not scrolled", Point(0, 0), Rect(0, 0, 299, 199)},
        {"scrolled into the middle", Point(150, 120), Rect(0, 0, 299, 199)},
        {"scrolled past the bitmap's end", Point(250, 170), Rect(0, 0, 299, 199)},
        {"a small part", Point(0, 0), Rect(20, 10, 39, 19)},
        {"far larger than everything", Point(30, 40), Rect(-500, -500, 5000, 5000)},
    };
    const Rect frame(10, 20, 109, 69);  // 100 x 50 in a 160 x 90 window
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap bitmap(Rect(0, 0, 299, 199));
        fillPattern(bitmap);
        auto* window = new Window(Rect(0, 0, 159, 89), "draw");
        auto* view = new BitmapView(frame, &bitmap);
        window->AddChild(view);
        view->ScrollTo(c.scroll);

        std::vector<uint32_t> before, after;
        int width = 0, height = 0;
        window->CopyFrame(before, width, height);
        ASSERT_EQ(width, 160);
        ASSERT_EQ(height, 90);
        ASSERT_TRUE(window->Lock());
        view->Draw(c.rect);
        window->Unlock();
        window->CopyFrame(after, width, height);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The view point under window pixel (x, y), and whether it shows.
                int vx = x - int(frame.left) + int(c.scroll.x), vy = y - int(frame.top) + int(c.scroll.y);
                bool drawn = frame.Contains(Point(float(x), float(y))) && c.rect.Contains(Point(float(vx), float(vy))) &&
                             bitmap.Bounds().Contains(Point(float(vx), float(vy)));
                uint32_t expected =
                    drawn ? screenArgb(bitmap.Bits()[vy * bitmap.BytesPerRow() + vx]) : before[y * width + x];
                ASSERT_EQ(after[y * width + x], expected) << "at " << x << "," << y;
            }
        window->Quit();
    }
}

TEST(WindowDraw, AnotherThreadDrawsWhileTheWindowPresents)
{
    Bitmap bitmap(Rect(0, 0, 199, 99));
    auto* window = new Window(Rect(50, 50, 199, 149), "threads");
    auto* view = new BitmapView(Rect(0, 0, 199, 99), &bitmap);
    window->AddChild(view);
    window->Show();
    ASSERT_FALSE(window->IsHidden());

    std::thread drawer([&] {
        for (int frame = 1; frame <= 30; ++frame) {
            // Frame memory is written without the lock, as the game does.
            std::fill(bitmap.Bits(), bitmap.Bits() + bitmap.BitsLength(), uint8_t(frame));
            if (window->Lock()) {
                view->Draw(bitmap.Bounds());
                window->Unlock();
            }
        }
    });
    drawer.join();
    ASSERT_TRUE(window->Sync());
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    window->CopyFrame(pixels, width, height);
    EXPECT_EQ(pixels[0], screenArgb(30));
    EXPECT_EQ(pixels[size_t(width * height - 1)], screenArgb(30));
    window->Quit();
}

// The icon goes to SDL on the window's thread as the window opens: it must
// come before Show and match its size.
TEST(WindowIcon, IsTakenBeforeShowOnlyAndOnlyWithMatchingPixels)
{
    auto* window = new Window(Rect(0, 0, 63, 63), "icon");
    EXPECT_FALSE(window->SetIcon(std::vector<uint32_t>(15), 4, 4));
    EXPECT_FALSE(window->SetIcon({}, 0, 0));
    EXPECT_TRUE(window->SetIcon(std::vector<uint32_t>(16, 0xFF00FF00), 4, 4));
    window->Show();
    ASSERT_FALSE(window->IsHidden());
    EXPECT_FALSE(window->SetIcon(std::vector<uint32_t>(16, 0xFF00FF00), 4, 4));
    window->Quit();
}

// The frame shown at a whole factor, black border around it.
struct Screen {
    int factor;
    int borderX;
    int borderY;
};

class ScaledInput : public testing::TestWithParam<Screen> {};

// Every view sees the same thing at any factor: window points map back to
// the frame's own pixels, the far edge of a magnified pixel included.
TEST_P(ScaledInput, EventsReachTheRightViewInItsOwnScrolledCoordinates)
{
    const Screen screen = GetParam();
    std::vector<std::string> log;
    auto* window = new TestWindow(Rect(0, 0, 199, 119), &log);
    auto* a = new RecordingView(Rect(0, 0, 99, 99), "A", &log);
    auto* b = new RecordingView(Rect(100, 0, 199, 99), "B", &log);
    window->AddChild(a);
    window->AddChild(b);
    a->ScrollTo(1000, 2000);
    platform::Window::SetStartPresentation(screen.factor, false);
    window->Show();
    platform::Window::SetStartPresentation(1, false);
    ASSERT_FALSE(window->IsHidden());
    window->SetScreenSize(200 * screen.factor + 2 * screen.borderX, 120 * screen.factor + 2 * screen.borderY);
    ASSERT_TRUE(window->Sync());
    ASSERT_EQ(window->ScaleFactor(), screen.factor);
    int corner = 0;  // which pixel of a magnified one is hit, turn by turn
    auto sx = [&](int x) { return screen.borderX + x * screen.factor + (corner++ % screen.factor); };
    auto sy = [&](int y) { return screen.borderY + y * screen.factor + screen.factor - 1; };

    using namespace sdlinput;
    struct Step {
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    const Step steps[] = {
        {[&] { motion(*window, sx(50), sy(50)); }, {"A moved 1050,2050 t0"}},
        {[&] { motion(*window, sx(60), sy(51)); }, {"A moved 1060,2051 t1"}},
        {[&] { motion(*window, sx(150), sy(50)); }, {"A moved 1150,2050 t2", "B moved 50,50 t0"}},
        {[&] { motion(*window, sx(150), sy(110)); }, {"B moved 50,110 t2"}},  // below both views
        {[&] { motion(*window, sx(151), sy(110)); }, {}},                     // outside views are not told
        {[&] { button(*window, sx(150), sy(110), true); }, {}},
        {[&] { button(*window, sx(150), sy(110), false); }, {"window up to none"}},
        {[&] { motion(*window, sx(150), sy(50)); }, {"B moved 50,50 t0"}},
        {[&] { button(*window, sx(150), sy(50), true); }, {"B down 50,50"}},
        {[&] { motion(*window, sx(50), sy(50), SDL_BUTTON_LMASK); }, {"B moved -50,50 t2", "A moved 1050,2050 t0"}},
        // The view the button went down in keeps hearing of the pointer.
        {[&] { motion(*window, sx(40), sy(30), SDL_BUTTON_LMASK); }, {"A moved 1040,2030 t1", "B moved -60,30 t3"}},
        {[&] { button(*window, sx(40), sy(30), false); }, {"window up to A", "A up 1040,2030"}},
        {[&] { motion(*window, sx(41), sy(30)); }, {"A moved 1041,2030 t1"}},
        // Keys go to the focus view B although the pointer is over A.
        {[&] { text(*window, "a"); }, {"B key 97"}},
        {[&] { text(*window, "\xC3\xA9z"); }, {"B key 195 169", "B key 122"}},
        {[&] { key(*window, SDLK_F5); }, {"B key 16 F6"}},
        {[&] { key(*window, SDLK_F1); }, {"B key 16 F2"}},
        {[&] { key(*window, SDLK_F10); }, {"B key 16 F11"}},
        {[&] { key(*window, SDLK_ESCAPE); }, {"B key 27"}},
        {[&] { key(*window, SDLK_RETURN); }, {"B key 10"}},
        {[&] { key(*window, SDLK_BACKSPACE); }, {"B key 8"}},
        {[&] { key(*window, SDLK_TAB); }, {"B key 9"}},
        {[&] { key(*window, SDLK_LEFT); }, {"B key 28"}},
        {[&] { key(*window, SDLK_DOWN); }, {"B key 31"}},
        {[&] { key(*window, SDLK_a); }, {}},  // its text comes as text input
        {[&] { windowEvent(*window, SDL_WINDOWEVENT_LEAVE); }, {"A moved 1041,2030 t2"}},
        // The border is outside every view: a press there reaches none.
        {[&] { motion(*window, screen.borderX - 1, sy(50)); }, {}},
        {[&] { button(*window, screen.borderX - 1, sy(50), true); }, {}},
        {[&] { motion(*window, sx(50), screen.borderY + 120 * screen.factor); }, {}},
        {[&] { button(*window, sx(50), screen.borderY + 120 * screen.factor, true); }, {}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        steps[i].act();
        ASSERT_TRUE(window->Sync());
        EXPECT_EQ(log, steps[i].expected);
        log.clear();
    }
    EXPECT_TRUE(b->IsFocus());
    window->Quit();
}

INSTANTIATE_TEST_SUITE_P(Factors, ScaledInput,
                         testing::Values(Screen{1, 0, 0}, Screen{2, 30, 20}, Screen{3, 7, 41}),
                         [](const auto& info) { return "x" + std::to_string(info.param.factor); });


namespace {

class QuitCheckApp : public platform::Application {
public:
    QuitCheckApp() : Application("application/x-vnd.zorpwack-test") {}
    bool AskToQuit() { return QuitRequested(); }
};

}  // namespace

TEST(WindowQuit, TheApplicationClosesItsWindowsOnlyWhenAllAgree)
{
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        QuitCheckApp app;
        std::atomic<bool> goneA{false}, goneB{false};
        auto* a = new TestWindow(Rect(0, 0, 49, 49), nullptr, &goneA);
        auto* b = new TestWindow(Rect(60, 0, 109, 49), nullptr, &goneB);
        b->mRefusals = 1;
        if (shown)
            a->Show();  // one shown window at a time

        EXPECT_FALSE(app.AskToQuit());
        EXPECT_EQ(b->mAsked.load(), 1);
        EXPECT_FALSE(goneA.load());
        EXPECT_EQ(platform::Application::Windows().size(), 2u);

        EXPECT_TRUE(app.AskToQuit());
        EXPECT_TRUE(goneA.load());
        EXPECT_TRUE(goneB.load());
        EXPECT_TRUE(platform::Application::Windows().empty());
    }
}

TEST(WindowQuit, TheCloseBoxAsksTheWindowOnItsThread)
{
    std::atomic<bool> gone{false};
    auto* window = new TestWindow(Rect(0, 0, 49, 49), nullptr, &gone);
    window->mRefusals = 1;
    window->Show();
    sdlinput::windowEvent(*window, SDL_WINDOWEVENT_CLOSE);
    ASSERT_TRUE(window->Sync());
    EXPECT_EQ(window->mAsked.load(), 1);
    EXPECT_FALSE(gone.load());
    sdlinput::windowEvent(*window, SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(waitFor(gone));
    EXPECT_TRUE(platform::Application::Windows().empty());
}

TEST(WindowQuit, QuitGivesUpTheCallersLockAndWaitsForTheWindowToGo)
{
    std::atomic<bool> gone{false};
    auto* window = new TestWindow(Rect(0, 0, 49, 49), nullptr, &gone);
    window->Show();
    ASSERT_TRUE(window->Lock());
    ASSERT_TRUE(window->Lock());
    window->Quit();
    EXPECT_TRUE(gone.load());
}

// A thread still waiting in Sync when the window goes returns at once,
// touching nothing of the window (the sanitizer build sees any such touch).
TEST(WindowQuit, SyncWaitingWhileTheWindowGoesReturns)
{
    // Holds the window's thread in a paint, its lock taken, until released.
    struct SlowView : View {
        explicit SlowView(std::atomic<bool>* release) : View(Rect(0, 0, 9, 9), "slow"), mRelease(release) {}
        void Draw(Rect) override
        {
            if (!armed)
                return;
            painting = true;
            while (!mRelease->load())
                platform::snooze(1000);
        }
        std::atomic<bool> armed{false};
        std::atomic<bool> painting{false};
        std::atomic<bool>* mRelease;
    };
    std::atomic<bool> release{false}, gone{false};
    auto* window = new TestWindow(Rect(0, 0, 49, 49), nullptr, &gone);
    auto* view = new SlowView(&release);
    window->AddChild(view);
    window->Show();
    view->armed = true;
    view->Invalidate();
    ASSERT_TRUE(waitFor(view->painting));
    // The quit is asked for first; the window can't go while its thread paints.
    std::thread quitter([&] { window->Quit(); });
    while (window->Lock()) {  // waits for the painting thread, or refuses once closing
        window->Unlock();
        platform::snooze(1000);
    }
    platform::snooze(20000);  // the quit's own event is queued by now
    std::thread releaser([&] {
        platform::snooze(100000);
        release = true;
    });
    const platform::bigtime_t start = platform::system_time();
    window->Sync(10000000);  // never taken: the loop ends at the quit before it
    EXPECT_LT(platform::system_time() - start, 5000000);
    releaser.join();
    quitter.join();
    EXPECT_TRUE(gone.load());
}

// F11 and Alt+Enter belong to the window: they switch the screen mode and
// never reach a view; a held key switches once.
TEST(WindowScreen, F11AndAltEnterSwitchFullScreenAndNoViewHearsThem)
{
    struct ModeWindow : TestWindow {
        using TestWindow::TestWindow;
        void ScreenModeChanged(bool fullScreen) override { modes.push_back(fullScreen ? "full" : "window"); }
        void FillModeChanged(bool fill) override { modes.push_back(fill ? "filled" : "exact"); }
        std::vector<std::string> modes;
    };
    std::vector<std::string> log;
    auto* window = new ModeWindow(Rect(0, 0, 199, 119), &log);
    auto* view = new RecordingView(Rect(0, 0, 199, 119), "V", &log);
    window->AddChild(view);
    view->MakeFocus();
    platform::Window::SetStartPresentation(1, false);
    window->Show();
    ASSERT_FALSE(window->IsHidden());
    auto flags = [&] { return SDL_GetWindowFlags(SDL_GetWindowFromID(window->SdlWindowId())); };
    EXPECT_FALSE(flags() & SDL_WINDOW_FULLSCREEN);
    EXPECT_TRUE(flags() & SDL_WINDOW_RESIZABLE);

    using namespace sdlinput;
    struct Step {
        SDL_Keycode key;
        uint16_t mod;
        bool repeat;
        bool full;
    };
    const Step steps[] = {
        {SDLK_F11, KMOD_NONE, false, true},     {SDLK_F11, KMOD_NONE, true, true},
        {SDLK_F11, KMOD_NONE, false, false},    {SDLK_RETURN, KMOD_LALT, false, true},
        {SDLK_KP_ENTER, KMOD_RALT, false, false},
    };
    for (const Step& step : steps) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = window->SdlWindowId();
        e.key.repeat = step.repeat;
        e.key.keysym.sym = step.key;
        e.key.keysym.mod = step.mod;
        SDL_PushEvent(&e);
        ASSERT_TRUE(window->Sync());
        EXPECT_EQ(window->IsFullScreen(), step.full);
        EXPECT_EQ(bool(flags() & SDL_WINDOW_FULLSCREEN_DESKTOP), step.full);
    }
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_EQ(window->modes, (std::vector<std::string>{"full", "window", "full", "window"}));

    // Any other thread asks through the window, and a plain Return still reaches the view.
    window->SetFullScreen(true);
    ASSERT_TRUE(window->Sync());
    EXPECT_TRUE(flags() & SDL_WINDOW_FULLSCREEN_DESKTOP);
    key(*window, SDLK_RETURN);
    ASSERT_TRUE(window->Sync());
    EXPECT_EQ(log, std::vector<std::string>{"V key 10"});
    log.clear();

    // Filled, on the dummy driver's 1024 x 768 screen the frame is 1024 x 614
    // from y 77: its corners still take the presses, the border none.
    window->SetFillMode(true);
    ASSERT_TRUE(window->Sync());
    EXPECT_TRUE(window->IsFillMode());
    EXPECT_EQ(window->modes.back(), "filled");
    EXPECT_EQ(window->ScaleFactor(), 5);
    button(*window, 1023, 77, true);
    button(*window, 0, 690, true);
    button(*window, 0, 691, true);
    button(*window, 0, 76, true);
    ASSERT_TRUE(window->Sync());
    EXPECT_EQ(log, (std::vector<std::string>{"V down 199,0", "V down 0,119"}));
    window->SetFillMode(false);
    ASSERT_TRUE(window->Sync());
    EXPECT_EQ(window->modes.back(), "exact");
    window->Quit();
}

TEST(WindowScreen, TitleAndTheWindowsOwnFactorReachTheirOwners)
{
    struct ScaleWindow : TestWindow {
        using TestWindow::TestWindow;
        void WindowScaleChanged(int factor) override { factors.push_back(factor); }
        std::vector<int> factors;  // under the window's lock
    };
    auto* window = new ScaleWindow(Rect(0, 0, 199, 119), nullptr);
    platform::Window::SetStartPresentation(1, false);
    window->Show();
    ASSERT_FALSE(window->IsHidden());
    SDL_Window* sdl = SDL_GetWindowFromID(window->SdlWindowId());
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "test");

    // From another thread, as the application changes it.
    std::thread([&] { window->SetTitle("test (muted)"); }).join();
    ASSERT_TRUE(window->Sync());
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "test (muted)");
    EXPECT_EQ(window->Title(), "test (muted)");

    // Full screen has a factor of its own, which is not the window's.
    window->SetScreenSize(400, 240);
    ASSERT_TRUE(window->Sync());
    window->SetFullScreen(true);
    ASSERT_TRUE(window->Sync());
    EXPECT_GT(window->ScaleFactor(), 2);
    ASSERT_TRUE(window->Lock());
    EXPECT_EQ(window->factors, (std::vector<int>{1, 2}));
    window->Unlock();
    // Back in the window, a new size is a new factor.
    window->SetFullScreen(false);
    window->SetScreenSize(200, 120);
    ASSERT_TRUE(window->Sync());
    ASSERT_TRUE(window->Lock());
    EXPECT_EQ(window->factors.back(), 1);
    window->Quit();
}

TEST(WindowEvents, AWakeSdlRefusesLeavesTheNextOneFreeToGo)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    constexpr uintptr_t kSerial = 0x5EA1ED;
    std::atomic<bool> pending{true};

    // Not open: nobody takes it, and the window clears the flag as it opens.
    platform::WindowEvents::PostWake(kSerial, &pending);
    EXPECT_TRUE(pending.load());

    const int fd = platform::WindowEvents::Open(kSerial);
    ASSERT_GE(fd, 0);
    // SDL takes it: the wake is on its way, and the window will clear the flag.
    platform::WindowEvents::PostWake(kSerial, &pending);
    EXPECT_TRUE(pending.load());
    SDL_Event event;
    EXPECT_EQ(SDL_PeepEvents(&event, 1, SDL_GETEVENT, platform::WindowEvents::Type(), platform::WindowEvents::Type()),
              1);
    platform::WindowEvents::Drain(fd);

    // SDL refuses it: no wake is on its way, so the next one must be sent.
    SDL_SetEventFilter([](void*, SDL_Event*) { return 0; }, nullptr);
    platform::WindowEvents::PostWake(kSerial, &pending);
    SDL_SetEventFilter(nullptr, nullptr);
    EXPECT_FALSE(pending.load());

    {
        platform::WindowEvents::Retire retire(kSerial);
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
