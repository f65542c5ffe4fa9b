#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Application.h"
#include "platform/Directory.h"
#include "platform/Message.h"

class CDemoReader;
class CMoteur;
class CDemoWriter;
class CWinEcran;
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
    static constexpr const char* kTitle = "Zorpwack";

    // Messages of the menu and of the engine.
    static constexpr uint32_t kMsgGfxTvK = platform::FourCC("gTvK");
    static constexpr uint32_t kMsgGfxMarbo = platform::FourCC("gMar");
    static constexpr uint32_t kMsgFullScreen = platform::FourCC("GamK");
    static constexpr uint32_t kMsgWindowed = platform::FourCC("WinK");
    static constexpr uint32_t kMsgFillScreen = platform::FourCC("FilK");
    static constexpr uint32_t kMsgEndOfGame = platform::FourCC("cEnd");
    static constexpr uint32_t kMsgNewGame = platform::FourCC("nGam");

    CApplication();
    ~CApplication() override;

    // Before init: the game to play back from a demo, or to record to one.
    void useDemo(std::unique_ptr<CDemoReader> reader, bool timedemo, std::unique_ptr<CDemoWriter> writer);
    // The game window's title: the game's name, and what a playback shows.
    const std::string& windowTitle() const { return mTitle; }
    bool init();
    void run();
    // After run: how the demo went (0 when all is well).
    int demoStatus() const;
    // Hands the game's result to the add-on "zorpwack_end", or shows the end alert.
    void callEndAddOn(int32_t zorps, int32_t shots);
    // Starts a new game: at once after the end of one, after a question
    // during one; never while a demo is recorded or played.
    void newGame();

    // The window's menu bar takes the menu over through this; until then the
    // application owns it, so a start-up that fails before the window leaks nothing.
    platform::Menu* handMenuToBar();

    platform::Menu* mMenu = nullptr;
    platform::MenuItem* mItemTvK = nullptr;
    platform::MenuItem* mItemFullScreen = nullptr;
    platform::MenuItem* mItemWindowed = nullptr;
    platform::MenuItem* mItemFillScreen = nullptr;
    platform::MenuItem* mItemMarbo = nullptr;
    platform::MenuItem* mItemNewGame = nullptr;
    platform::Directory mAddOnDir;

protected:
    void MessageReceived(platform::Message* message) override;
    bool QuitRequested() override;
    void ReadyToRun() override;
    void AboutRequested() override;
    // A second quit meanwhile cuts the engine's closing pause short.
    void HurryQuit() override;

private:
    bool findAddOnDir();
    // True when the add-on was there and took the result.
    bool runEndAddOn(int32_t zorps, int32_t shots);
    bool buildMenu();
    void restartEngine();
    // The game window, once open; only this thread closes it.
    CWinEcran* gameWindow() const;

    bool mMenuInBar = false;
    std::unique_ptr<CDemoReader> mDemoReader;
    std::unique_ptr<CDemoWriter> mDemoWriter;
    bool mTimedemo = false;
    std::string mTitle = kTitle;
    // The engine, for the thread that hurries a quit; set while gMoteur lives.
    std::atomic<CMoteur*> mEngine{nullptr};
};
