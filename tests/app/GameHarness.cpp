/*
 * Runs the whole game inside the test process while a script plays it. GameRun::run sends standard
 * output and error to scratch files, starts a watchdog and a player thread, then runs the game on
 * the calling thread until it quits. The player's GameDriver finds the game window, pushes SDL
 * events addressed to it and reads the scratch files to follow the game's trace. waitForGame must
 * succeed before any input is sent, since it supplies the window and its id. Input that ends the
 * game goes through the final variants, which don't sync with a window that may be gone.
 */
#include "GameHarness.h"

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "app/CApplication.h"
#include "app/CWinEcran.h"
#include "app/ZorpwackMain.h"
#include "engine/Globals.h"
#include "platform/app/Application.h"
#include "platform/core/Time.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItem.h"
#include "support/TempFolder.h"

namespace {

// Polls every 20 ms and reads at least once, even with a limit of zero. The search covers the text
// from its start, so a line printed before the call counts at once.
bool waitFor(const std::function<std::string()>& read, const std::string& what, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    do {
        if (read().find(what) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

}  // namespace

// The trace of one pass through the quit sequence, in order, for inOrder. Passes can be chained
// with the operator below.
std::vector<std::string> quitPass()
{
    return {"CApplication::QuitRequested\n", "CApplication::QuitRequested -- arret moteur\n",
            "CApplication::QuitRequested -- attend fin thread\n",
            "CApplication::QuitRequested -- apres fin thread\n"};
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Looks for the lines in order, with other text allowed between them. Each search starts after the
// previous match, so a line listed twice must occur twice: in "a\nb\na\n", two "a\n" match at 0
// and 4. On failure, `missing` gets the first line not found from there on, which may still occur
// earlier in the text.
bool inOrder(const std::string& text, const std::vector<std::string>& lines, std::string* missing)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        at = text.find(line, at);
        if (at == std::string::npos) {
            if (missing)
                *missing = line;
            return false;
        }
        at += line.size();
    }
    return true;
}

// Sets mWindow and mWindowId, which the input methods use. Finding the window is not enough: the
// ReadyToRun trace must be out as well. After a false return, abandon() can still ask the
// application to quit.
bool GameDriver::waitForGame(std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        // The registry's lock orders what the start-up wrote before it
        // created the window before what this thread reads of it.
        // A window registers itself before it is fully built; once it has
        // an SDL id it has been shown, so its construction is over.
        for (platform::Window* window : platform::Application::Windows()) {
            if (window->SdlWindowId() == 0)
                continue;
            if (auto* game = dynamic_cast<CWinEcran*>(window)) {
                mWindow = game;
                mWindowId = game->SdlWindowId();
            }
        }
        if (mWindow && out().find("CApplication::ReadyToRun\n") != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// SDL copies the event into its queue, so callers may pass a local one. With `sync`, the window
// must still exist once the event is handled; pass false for an event that may destroy it.
void GameDriver::push(SDL_Event& event, bool sync)
{
    SDL_PushEvent(&event);
    if (sync)
        mWindow->Sync();
}

void GameDriver::move(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = mWindowId;
    event.motion.x = x;
    event.motion.y = y;
    push(event);
}

void GameDriver::button(int x, int y, bool down, bool sync)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = mWindowId;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    push(event, sync);
}

void GameDriver::click(int x, int y)
{
    button(x, y, true, true);
    button(x, y, false, true);
}

// The press is still synced, as the window outlives it; the release is what ends the game, so
// nothing touches the window afterwards.
void GameDriver::finalClick(int x, int y)
{
    button(x, y, true, true);
    button(x, y, false, false);
}

void GameDriver::moveAndClick(int x, int y)
{
    move(x, y);
    click(x, y);
}

// Cells are 64 pixels square, four to a row, and the click lands in the middle. Cell 5 is column
// 1, row 1: x = 96, y = kPanelTop + 96.
void GameDriver::clickPanelCell(int cell)
{
    moveAndClick(64 * (cell % 4) + 32, kPanelTop + 64 * (cell / 4) + 32);
}

void GameDriver::typeText(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = mWindowId;
    // Text longer than the event's fixed array is cut to fit, with its terminator kept.
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    push(event);
}

void GameDriver::key(SDL_Keycode sym, uint16_t modifiers, bool down, bool sync)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = mWindowId;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = modifiers;
    push(event, sync);
}

void GameDriver::pressKey(SDL_Keycode sym, uint16_t modifiers)
{
    key(sym, modifiers, true, true);
    key(sym, modifiers, false, true);
}

// Sends no release: the press itself ends the game, and there may be no window left to receive
// one.
void GameDriver::finalKey(SDL_Keycode sym, uint16_t modifiers)
{
    key(sym, modifiers, true, false);
}

void GameDriver::closeBox()
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = mWindowId;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    push(event);
}

void GameDriver::finalCloseBox()
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = mWindowId;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    push(event, false);
}

void GameDriver::chooseMenuItem(const char* label, bool final)
{
    // The bar's drop-down lays its entries out from y 20: items 19 pixels
    // high, separators 9.
    const platform::Menu* menu = gApplication->mMenu;
    // Adds up the heights of the entries above the wanted one. With an item and a separator before
    // it, its top is 20 + 19 + 9 = 48 and the click goes to 57, the middle of its 19 pixels. The
    // label must be in the menu, or y ends up below the last entry.
    int y = 20;
    for (int32_t i = 0; i < menu->CountItems(); ++i) {
        const platform::MenuItem* item = menu->ItemAt(i);
        if (!item->IsSeparator() && std::strcmp(item->Label(), label) == 0)
            break;
        y += item->IsSeparator() ? 9 : 19;
    }
    click(20, 9);  // the "Zorpwack" title; it stays open
    move(40, y + 9);
    if (final)
        finalClick(40, y + 9);
    else
        click(40, y + 9);
}

// Posts the quit request to the application rather than through the window, so it works even when
// waitForGame found none. Does nothing if no application exists.
void GameDriver::abandon()
{
    if (platform::Application* application = platform::Application::Current())
        application->PostMessage(platform::kQuitRequested);
}

std::string GameDriver::out() const
{
    // The game shares this process's stdio, so flushing here brings its pending text into the file
    // before it is read.
    std::fflush(stdout);
    return readFile(mOutPath);
}

std::string GameDriver::err() const
{
    std::fflush(stderr);
    return readFile(mErrPath);
}

bool GameDriver::waitForOut(const std::string& what, std::chrono::seconds limit) const
{
    return waitFor([this] { return out(); }, what, limit);
}

bool GameDriver::waitForErr(const std::string& what, std::chrono::seconds limit) const
{
    return waitFor([this] { return err(); }, what, limit);
}

// The frame's rows from kPanelTop down to the bottom, as one run of pixels; empty if the frame
// doesn't reach the panel.
std::vector<uint32_t> GameDriver::panelPixels()
{
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    mWindow->CopyFrame(pixels, width, height);
    if (height <= kPanelTop)
        return {};
    return std::vector<uint32_t>(pixels.begin() + ptrdiff_t(kPanelTop) * width, pixels.end());
}

// Returns the game's exit status and leaves its output in `out` and `err`. The drive function must
// bring the game to quit: if it returns with the game still running, the run lasts until the
// watchdog ends it.
int GameRun::run(const std::function<void(GameDriver&)>& drive, std::chrono::seconds limit)
{
    // Headless, with sound on, unless the caller chose otherwise.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Nothing a player keeps in their own settings changes a test's game.
    std::unique_ptr<TempFolder> config;
    // The scratch folder lives until run() returns. A caller that sets configHome can keep one
    // settings folder across several runs.
    if (configHome.empty())
        config = std::make_unique<TempFolder>("zorpwack-config");
    setenv("XDG_CONFIG_HOME", (config ? config->path() : configHome).c_str(), 1);

    char outPath[] = "/tmp/zorpwack-out-XXXXXX";
    char errPath[] = "/tmp/zorpwack-err-XXXXXX";
    const int outFd = mkstemp(outPath);
    const int errFd = mkstemp(errPath);
    std::fflush(stdout);
    std::fflush(stderr);
    // Kept to restore the streams afterwards, and so the watchdog can write to the test's real
    // standard error meanwhile.
    const int savedOut = dup(STDOUT_FILENO);
    const int savedErr = dup(STDERR_FILENO);
    dup2(outFd, STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    close(outFd);
    close(errFd);
    // Output to a file would otherwise be buffered in blocks; by line, the trace reaches the file
    // as the game prints it.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // The watchdog: a hung game must not hang the test run.
    std::mutex mutex;
    std::condition_variable finishedCv;
    bool finished = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        // The predicate covers a game that finishes before the wait begins, as well as spurious
        // wake-ups.
        if (!finishedCv.wait_for(lock, limit, [&] { return finished; })) {
            std::fflush(stdout);
            std::string text = "game run timed out; its output:\n" + readFile(outPath) + readFile(errPath);
            (void)!write(savedErr, text.data(), text.size());
            // Ends the whole process at once, without destructors or joins, because the hung
            // threads could not be joined.
            _exit(3);
        }
    });

    GameDriver driver;
    driver.mOutPath = outPath;
    driver.mErrPath = errPath;
    std::thread player([&] { drive(driver); });
    // The game keeps the calling thread; the paths were set in the driver before the player thread
    // started, so that thread can read them without a lock.
    const int status = program ? program() : zorpwackMain();
    player.join();
    {
        // Setting the flag under the lock keeps the notification from falling between the
        // watchdog's check and its wait, where it would be lost.
        std::lock_guard lock(mutex);
        finished = true;
    }
    finishedCv.notify_one();
    watchdog.join();

    // Must come before the streams are restored, or text still buffered would go to the test's own
    // output instead of the files.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    close(savedOut);
    close(savedErr);
    out = readFile(outPath);
    err = readFile(errPath);
    // What the game said on standard error, sanitizer reports included, belongs in the test's log.
    std::fputs(err.c_str(), stderr);
    unlink(outPath);
    unlink(errPath);
    return status;
}
