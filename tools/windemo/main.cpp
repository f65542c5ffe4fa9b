// windemo: the game window with its menu and a moving test pattern, for
// looking at the window layer by hand. Not part of the game.
#include <atomic>
#include <cstdio>
#include <thread>

#include "app/CViewEcran.h"
#include "app/CWinEcran.h"
#include "platform/alert/Alert.h"
#include "platform/app/Application.h"
#include "platform/core/Time.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuBar.h"
#include "platform/menu/MenuItem.h"

using platform::FourCC;
using platform::Message;

namespace {

// Closes like the game: the first close request becomes the application's
// quit, which stops the drawing thread before the window may go.
class DemoWindow : public CWinEcran {
public:
    using CWinEcran::CWinEcran;
    bool QuitRequested() override
    {
        if (!mFirstQuit)
            return true;
        mFirstQuit = false;
        platform::Application::Current()->PostMessage(platform::kQuitRequested);
        // Refusing here keeps the window alive, because the engine thread goes on drawing its
        // views until DemoApp::QuitRequested has joined it.
        return false;
    }
};

class DemoApp : public platform::Application {
public:
    DemoApp() : Application("application/x-vnd.zorpwack-windemo") {}

    // Polled by the engine once per frame, so clearing it ends the loop after the current pass and
    // its 40 ms sleep.
    std::atomic<bool> running{true};
    // Must be joined before the application object goes: destroying a joinable std::thread
    // terminates the program.
    std::thread engine;

    bool QuitRequested() override
    {
        // Clear the flag before joining, or the join would wait for ever. The joinable test covers
        // a repeated request and a quit before the thread has started.
        running.store(false);
        if (engine.joinable())
            engine.join();
        return Application::QuitRequested();
    }

    void AboutRequested() override
    {
        (new platform::Alert("windemo - About box", "The window layer's demo.\n\nMenus, views and alerts.",
                             "    OK    "))
            ->Go();
    }
    void MessageReceived(Message* message) override
    {
        if (message->what == FourCC("gTvK"))
            std::printf("windemo: graphics set 0\n");
    }
};

// Items aimed at the app are handled by DemoApp whichever window shows the menu. The two screen
// modes are disabled and get no target.
platform::Menu* buildMenu(DemoApp& app)
{
    auto* menu = new platform::Menu("Zorpwack");
    auto* about = new platform::MenuItem("About Zorpwack\u2026", new Message(platform::kAboutRequested));
    about->SetTarget(&app);
    menu->AddItem(about);
    menu->AddSeparatorItem();
    auto* tvk = new platform::MenuItem("Grafx by TvK", new Message(FourCC("gTvK")), 'S');
    tvk->SetMarked(true);
    tvk->SetTarget(&app);
    menu->AddItem(tvk);
    menu->AddSeparatorItem();
    auto* full = new platform::MenuItem("Full Screen", new Message(FourCC("GamK")));
    full->SetEnabled(false);
    menu->AddItem(full);
    auto* windowed = new platform::MenuItem("Windowed Screen", new Message(FourCC("WinK")));
    windowed->SetEnabled(false);
    windowed->SetMarked(true);
    menu->AddItem(windowed);
    menu->AddSeparatorItem();
    auto* quit = new platform::MenuItem("Quit Zorpwack", new Message(platform::kQuitRequested), 'Q');
    quit->SetTarget(&app);
    menu->AddItem(quit);
    return menu;
}

// The playfield: the colour cube in 40-pixel tiles with a grid every 160
// pixels; the panel: eight 64 x 64 buttons over the greys and tones.
void paint(unsigned char* play, uint32_t playStride, unsigned char* panel, uint32_t panelStride)
{
    for (uint32_t y = 0; y < 721; ++y)
        for (uint32_t x = 0; x < 1281; ++x) {
            // Tiles use colours 0 to 215. At x = 80, y = 40 the tile is column 2, row 1, giving 2
            // * 7 + 13 = 27.
            uint8_t c = uint8_t(((x / 40) * 7 + (y / 40) * 13) % 216);
            if (x % 160 == 0 || y % 160 == 0)
                c = 215;
            play[y * playStride + x] = c;
        }
    for (uint32_t y = 0; y < 128; ++y)
        for (uint32_t x = 0; x < 641; ++x) {
            uint8_t c = uint8_t(216 + (x / 16) % 20);
            // The row term is a multiple of 4, so the column alone decides the branch. Even
            // columns give 20 and 92 in both rows; odd ones give 237 and 239 above, 241 and 243
            // below.
            if (x < 256)
                c = ((x / 64 + (y / 64) * 4) % 2) ? 236 + uint8_t((x / 64 + y / 64 * 4) % 19) : 20 + uint8_t(x / 64 * 36);
            if (x % 64 == 0 || y % 64 == 0)
                c = 0;
            panel[y * panelStride + x] = c;
        }
}

}  // namespace

int main()
{
    // Line buffering makes each message appear at once even when the output goes to a pipe.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    DemoApp app;
    auto* window = new DemoWindow(platform::Rect(100, 30, 740, 510), "Zorpwack");
    if (!window->init())
        return 1;
    if (window->Lock()) {
        if (auto* bar = dynamic_cast<platform::MenuBar*>(window->FindView("MainMenuBar")))
            bar->AddItem(buildMenu(app));
        window->Unlock();
    }
    unsigned char *play = nullptr, *panel = nullptr;
    uint32_t length = 0, playStride = 0, panelStride = 0;
    window->mEcran1->getVideoBase(play, length, playStride);
    window->mEcran2->getVideoBase(panel, length, panelStride);
    // Both bitmaps are filled before the engine starts, so nothing draws them half painted.
    paint(play, playStride, panel, panelStride);

    // Stands in for the engine: scrolls and shows a frame every 40 ms.
    app.engine = std::thread([&] {
        for (uint32_t frame = 0; app.running.load(); ++frame) {
            uint32_t t = frame % 640;
            // A triangle wave: x climbs by 2 a frame from 0 to 640 at frame 320, then falls back
            // to 2 at frame 639, about 25.6 seconds a round.
            window->setScroll(t < 320 ? t * 2 : (640 - t) * 2, 360);
            window->mEcran1->Draw(window->mEcran1->mBitmapRect);
            // The panel's picture never changes after paint, so one draw is enough.
            if (frame == 0)
                window->mEcran2->Draw(window->mEcran2->mBitmapRect);
            platform::snooze(40000);
        }
    });
    app.Run();
    return 0;
}
