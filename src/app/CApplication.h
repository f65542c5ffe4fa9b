#pragma once
#include <cstdint>

#include "platform/Application.h"
#include "platform/Directory.h"
#include "platform/Message.h"

namespace platform {
class Menu;
class MenuItem;
}  // namespace platform

// The game's process shell: the application object with its message loop,
// the one menu, the game objects, the about box, the end of a game and the
// orderly quit (stop the engine, wait for its thread, then let the window go).
class CApplication : public platform::Application {
public:
    static constexpr const char* kSignature = "application/x-plix-zorpwack";

    // Messages of the menu and of the engine.
    static constexpr uint32_t kMsgGfxTvK = platform::FourCC("gTvK");
    static constexpr uint32_t kMsgGfxMarbo = platform::FourCC("gMar");
    static constexpr uint32_t kMsgFullScreen = platform::FourCC("GamK");
    static constexpr uint32_t kMsgWindowed = platform::FourCC("WinK");
    static constexpr uint32_t kMsgEndOfGame = platform::FourCC("cEnd");

    CApplication();
    ~CApplication() override;

    bool init();
    void run();
    // Hands the game's result to the add-on "zorpwack_end", or shows the end alert.
    void callEndAddOn(int32_t zorps, int32_t shots);

    // The window's menu bar takes the menu over through this; until then the
    // application owns it, so a start-up that fails before the window leaks nothing.
    platform::Menu* handMenuToBar();

    platform::Menu* mMenu = nullptr;
    platform::MenuItem* mItemTvK = nullptr;
    platform::MenuItem* mItemMarbo = nullptr;
    platform::Directory mAddOnDir;

protected:
    void MessageReceived(platform::Message* message) override;
    bool QuitRequested() override;
    void ReadyToRun() override;
    void AboutRequested() override;

private:
    bool findAddOnDir();
    bool buildMenu();

    bool mMenuInBar = false;
};

extern CApplication* gApplication;
