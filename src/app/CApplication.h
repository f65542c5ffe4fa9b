#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/Settings.h"
#include "platform/app/Application.h"
#include "platform/core/Message.h"
#include "platform/files/Directory.h"

class CDemoReader;
class CMoteur;
class CDemoWriter;
class CWinEcran;
class Options;
class SettingsFile;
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
    static constexpr uint32_t kMsgHallOfFame = platform::FourCC("Fame");
    static constexpr uint32_t kMsgVolumeUp = platform::FourCC("VolU");
    static constexpr uint32_t kMsgVolumeDown = platform::FourCC("VolD");
    static constexpr uint32_t kMsgMute = platform::FourCC("Mute");
    // From the game window: the screen mode ("full", 0 or 1) or the
    // picture's factor in the window ("factor") changed.
    static constexpr uint32_t kMsgScreenMode = platform::FourCC("sMod");
    static constexpr uint32_t kMsgWindowScale = platform::FourCC("wScl");
    // From the game window: the picture fills the screen ("fill", 0 or 1).
    static constexpr uint32_t kMsgFillMode = platform::FourCC("fMod");

    CApplication();
    ~CApplication() override;

    // Before init: the game to play back from a demo, or to record to one.
    void useDemo(std::unique_ptr<CDemoReader> reader, bool timedemo, std::unique_ptr<CDemoWriter> writer);
    // Before init: starts as the remembered settings say, the command
    // line's options over them, and remembers from then on what the player
    // changes. Without it nothing is read or remembered.
    void useSettings(const Options& options);
    bool init();
    void run();
    // After run: how the demo went (0 when all is well).
    int demoStatus() const;
    // Hands the game's result to the add-on "zorpwack_end", or shows the end alert.
    void callEndAddOn(int32_t zorps, int32_t shots);
    // Starts a new game: at once after the end of one, after a question
    // during one; never while a demo is recorded or played.
    void newGame();
    // Whether the add-on shows a hall of fame: it is loaded to look.
    bool offersFame();
    // Shows it through the add-on's "zorpwack_show_fame".
    void showFame();

    // The game window's title: the game's name, what a playback shows, and
    // whether it is muted.
    std::string windowTitle() const;
    // The fill mode the game starts in, for the window to take.
    bool startsFilled() const { return mStart.fill; }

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
    platform::MenuItem* mItemFame = nullptr;
    platform::MenuItem* mItemVolumeUp = nullptr;
    platform::MenuItem* mItemVolumeDown = nullptr;
    platform::MenuItem* mItemMute = nullptr;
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
    // Loads the add-on "zorpwack_end" and, when it has the function `name`,
    // calls `call` (if any) with its address, then unloads it. False when
    // the add-on is missing, does not load or lacks the function. With
    // `announce`, the path line the end of a game prints.
    bool callAddOn(const char* name, bool announce, const std::function<void(void*)>& call);
    // True when the add-on was there and took the result.
    bool runEndAddOn(int32_t zorps, int32_t shots);
    bool buildMenu();
    void restartEngine();
    // The game window, once open; only this thread closes it.
    CWinEcran* gameWindow() const;
    void useGraphicsSet(bool marbo);
    // The volume in force, heard by the mixer and shown by the menu and the title.
    void setVolume(int32_t level, bool muted);
    void showVolume();
    // A change the player made, saved when it changes what the file holds.
    void remember(const std::function<void(Settings&)>& change);

    bool mMenuInBar = false;
    std::unique_ptr<CDemoReader> mDemoReader;
    std::unique_ptr<CDemoWriter> mDemoWriter;
    bool mTimedemo = false;
    std::string mTitle = kTitle;
    // The engine, for the thread that hurries a quit; set while gMoteur lives.
    std::atomic<CMoteur*> mEngine{nullptr};

    // The application's thread only, as every field below.
    std::unique_ptr<SettingsFile> mSettingsFile;  // null: nothing is remembered
    Settings mStored;                             // what the file holds, or will
    Settings mStart;                              // what this run started with
    int32_t mVolume = Settings::kLoudest;
    bool mMuted = false;
    // The screen as the window last said: its mode, and its factor in the window (0 until known).
    bool mFullScreen = false;
    int mWindowFactor = 0;
};
