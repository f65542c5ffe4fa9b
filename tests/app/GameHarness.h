#pragma once
#include <SDL.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace platform {
class Window;
}
class CWinEcran;

// Drives the game window from a second thread with synthetic SDL input, the
// way a player would: every event goes to the window's SDL id and is
// followed by a Sync, so that the window has handled it on return.
class GameDriver {
public:
    // Window coordinates of the two views.
    static constexpr int kPlayfieldTop = 19;
    static constexpr int kPanelTop = 372;

    // Waits for the game window and the application's loop; false on time-out.
    bool waitForGame(std::chrono::seconds limit = std::chrono::seconds(30));
    CWinEcran* window() const { return mWindow; }

    void move(int x, int y);
    void click(int x, int y);          // without moving the pointer there
    void moveAndClick(int x, int y);
    void clickPanelCell(int cell);     // cells 0-7 of the weapon panel
    void typeText(const char* text);   // characters, as typed
    void pressKey(SDL_Keycode key, uint16_t modifiers = KMOD_NONE);
    void closeBox();

    // The same, for an action that makes the game quit: the window may be gone
    // by the time the events are handled, so the driver does not wait for it
    // and must not touch the window afterwards.
    void finalClick(int x, int y);
    void finalKey(SDL_Keycode key, uint16_t modifiers = KMOD_NONE);
    void finalCloseBox();

    // Opens the game's menu and chooses the item of that label.
    void chooseMenuItem(const char* label, bool final = false);
    // Asks the application to quit, when a test gives up half-way.
    void abandon();

    // Waits until the captured standard output or error holds `what`.
    bool waitForOut(const std::string& what, std::chrono::seconds limit = std::chrono::seconds(20)) const;
    bool waitForErr(const std::string& what, std::chrono::seconds limit = std::chrono::seconds(20)) const;
    std::string out() const;
    std::string err() const;

    // The panel as the window shows it (ARGB rows 372-499).
    std::vector<uint32_t> panelPixels();

private:
    friend class GameRun;
    void push(SDL_Event& event, bool sync = true);
    void button(int x, int y, bool down, bool sync);
    void key(SDL_Keycode key, uint16_t modifiers, bool down, bool sync);

    CWinEcran* mWindow = nullptr;
    uint32_t mWindowId = 0;
    std::string mOutPath;
    std::string mErrPath;
};

// Runs the whole game on the calling thread, as main does, while `drive`
// plays it from a second thread; standard output and error are captured.
// A run that outlives `limit` ends the process: a test never hangs.
class GameRun {
public:
    int run(const std::function<void(GameDriver&)>& drive, std::chrono::seconds limit = std::chrono::seconds(90));

    // What plays the part of main: the game's own unless a test needs another.
    int (*program)() = nullptr;
    // Where the game keeps its settings (XDG_CONFIG_HOME): a fresh folder,
    // removed after the run, unless a test names one.
    std::string configHome;

    std::string out;
    std::string err;
};

// True when `lines` appear in `text` in this order (others may come between).
bool inOrder(const std::string& text, const std::vector<std::string>& lines, std::string* missing = nullptr);

// The four lines of one pass of the application's quit sequence.
std::vector<std::string> quitPass();
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b);

// Points of the playfield view, in window coordinates.
inline int viewX(int x) { return x; }
inline int viewY(int y) { return GameDriver::kPlayfieldTop + y; }

// Waits for the game; when it never comes up, fails the test and lets the
// game go. A driver that gets false has nothing left to do.
inline bool gameCameUp(GameDriver& d)
{
    if (d.waitForGame())
        return true;
    ADD_FAILURE() << "the game window never came up";
    d.abandon();
    return false;
}
