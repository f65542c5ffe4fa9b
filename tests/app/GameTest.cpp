// The real game, run in this process and played through synthetic input.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "GameHarness.h"
#include "app/CApplication.h"
#include "app/CViewEcran.h"
#include "app/CWinEcran.h"
#include "app/Options.h"
#include "app/Settings.h"
#include "app/ZorpwackMain.h"
#include "engine/CMoteur.h"
#include "engine/Globals.h"
#include "platform/app/Application.h"
#include "platform/core/Message.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItem.h"
#include "support/TempFolder.h"
#include "video/CVideo.h"

using namespace std::chrono_literals;

namespace {

// The lines expected while the game starts, in order. CViewEcran::init stands twice, once for each
// of the window's two views. inOrder lets other output come between them.
const std::vector<std::string> kStartUp = {
    "CApplication::init\n", "CVideo::init\n",   "CWinEcran::init\n",     "CViewEcran::init\n",
    "CViewEcran::init\n",   "CSound::init\n",   "CApplication::run\n", "CApplication::ReadyToRun\n",
};

// ---- quitting ----

struct QuitCase {
    // Doubles as the test name suffix, so it may hold only letters, digits and underscores.
    const char* name;
    void (*quit)(GameDriver&);
    bool closeBox;  // the window's own close request comes first
    // Expected number of CWinEcran::QuitRequested lines, whether they report 1 or 0.
    size_t windowAsks;
};

// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class Quit : public ::testing::TestWithParam<QuitCase> {};

// Plays one way of quitting, then checks the captured output in two ways: inOrder for the
// sequence, and counts for lines that came too often, which inOrder alone would let pass.
TEST_P(Quit, StopsTheEngineBeforeTheWindowCloses)
{
    GameRun game;
    const int status = game.run([](GameDriver& driver) {
        if (!gameCameUp(driver))
            return;
        GetParam().quit(driver);
    });
    EXPECT_EQ(status, 0);

    const std::string& out = game.out;
    std::string missing;
    EXPECT_TRUE(inOrder(out, kStartUp, &missing)) << "missing " << missing << " in\n" << out;

    // With the close box the window is asked first and one application pass follows. Otherwise the
    // application runs a pass, the window reports 1, a second pass runs and the window reports 0.
    std::vector<std::string> expected;
    if (GetParam().closeBox)
        expected = std::vector<std::string>{"CWinEcran::QuitRequested -- 1\n"} + quitPass() +
                   std::vector<std::string>{"CWinEcran::QuitRequested -- 0\n"};
    else
        expected = quitPass() + std::vector<std::string>{"CWinEcran::QuitRequested -- 1\n"} + quitPass() +
                   std::vector<std::string>{"CWinEcran::QuitRequested -- 0\n"};
    // The window goes only once the engine thread has ended, then the game objects.
    expected = expected + std::vector<std::string>{"CWinEcran::~CWinEcran -- destructor\n",
                                                   "CApplication::~CApplication -- destructor\n"};
    EXPECT_TRUE(inOrder(out, expected, &missing)) << "missing " << missing << " in\n" << out;
    // One request to the application when the window started the quit, two when the application
    // did.
    EXPECT_EQ(countOf(out, "CApplication::QuitRequested\n"), GetParam().closeBox ? 1u : 2u) << out;
    // The text counted stops before the number, so reports of 1 and 0 both count. Two clicks on
    // the close box add one more request, hence 3 in that case.
    EXPECT_EQ(countOf(out, "CWinEcran::QuitRequested"), GetParam().windowAsks) << out;
    EXPECT_EQ(countOf(out, "CWinEcran::~CWinEcran -- destructor\n"), 1u) << out;
}

// Each action ends with a final call of the driver, as the window may be gone before the events
// are handled. The click on the quit slot lands at x = 64 * 3 + 32 = 224 and y = 372 + 96 = 468,
// in the middle of the fourth 64-pixel column and the second 64-pixel row of the panel.
INSTANTIATE_TEST_SUITE_P(
    Game, Quit,
    ::testing::Values(
        QuitCase{"Menu", [](GameDriver& d) { d.chooseMenuItem("Quit Zorpwack", true); }, false, 2},
        QuitCase{"CtrlQ", [](GameDriver& d) { d.finalKey(SDLK_q, KMOD_LCTRL); }, false, 2},
        QuitCase{"Escape",
                 [](GameDriver& d) {
                     d.move(viewX(300), viewY(150));  // the keyboard follows the pointer
                     d.finalKey(SDLK_ESCAPE);
                 },
                 false, 2},
        QuitCase{"PanelQuitSlot", [](GameDriver& d) { d.finalClick(64 * 3 + 32, GameDriver::kPanelTop + 96); }, false, 2},
        QuitCase{"CloseBox", [](GameDriver& d) { d.finalCloseBox(); }, true, 2},
        // A second click on the close box while the engine is still stopping
        // must not take the window away from under it.
        QuitCase{"CloseBoxTwice",
                 [](GameDriver& d) {
                     d.closeBox();
                     d.finalCloseBox();
                 },
                 true, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- an exception out of the message loop ----

constexpr uint32_t kMsgThrow = platform::FourCC("tThr");

// The game's application whose loop throws on one message of the test's own.
class ThrowingApplication : public CApplication {
protected:
    void MessageReceived(platform::Message* message) override
    {
        if (message->what == kMsgThrow)
            throw std::runtime_error("thrown in the message loop");
        // Everything else goes to the game's own handler, so the game starts and plays as usual
        // until the test posts its message.
        CApplication::MessageReceived(message);
    }
};

// As the game's main, with that application.
int throwingMain()
{
    // The object lives in this function, so it is destroyed on return, after the catch block has
    // printed. That is why the test expects "caught" before the destructor lines.
    ThrowingApplication application;
    gApplication = &application;
    try {
        if (application.init())
            application.run();
    } catch (...) {
        std::printf("caught\n");
    }
    return 0;
}

// The engine still runs when the exception leaves the loop: the application
// must stop it before the windows go, then end normally (no hang, and no
// drawing into freed frames, which the sanitizer build would see).
TEST(Game, ExceptionLeavingTheLoopMidGameEndsCleanly)
{
    GameRun game;
    // Replaces the game's own main for this run, so that the exception is caught inside the
    // program and not by the harness.
    game.program = throwingMain;
    const int status = game.run(
        [](GameDriver& driver) {
            if (!gameCameUp(driver))
                return;
            driver.move(viewX(300), viewY(150));
            // Posting only queues the message; the exception is thrown later, on the thread that
            // runs the application's loop. The driver does not touch the window after this, as it
            // may already be going.
            platform::Application::Current()->PostMessage(kMsgThrow);
        },
        40s);
    EXPECT_EQ(status, 0);
    std::string missing;
    // Here the application's destructor line precedes the window's, the reverse of a normal quit:
    // the window is still there when the application starts to go.
    EXPECT_TRUE(inOrder(game.out, {"caught\n", "CApplication::~CApplication -- destructor\n",
                                   "CWinEcran::~CWinEcran -- destructor\n"},
                        &missing))
        << "missing " << missing << " in\n"
        << game.out;
}

// ---- the menu ----

TEST(Menu, HoldsTheTabledEntriesAndAnswersAboutAndGraphics)
{
    // One expected menu row. A null label stands for a separator, whose other fields are not
    // compared, and a shortcut of 0 means that the item has none.
    struct Entry {
        const char* label;
        char shortcut;
        bool enabled;
        bool marked;
        bool targeted;  // else the window takes it
    };
    // Compared with the menu by position, separators included, so a new or moved entry needs the
    // same change here.
    const Entry expected[] = {
        {"About Zorpwack\u2026", 0, true, false, true},
        {"New Game", 'N', true, false, true},
        // No add-on beside this test: nothing shows a hall of fame.
        {"Hall of Fame\u2026", 0, false, false, true},
        {nullptr, 0, false, false, false},
        {"Grafx by TvK", 'S', true, true, true},
        {"Grafx by Marbo", 'M', true, false, true},
        {nullptr, 0, false, false, false},
        {"Full Screen", 0, true, false, false},
        {"Windowed Screen", 0, true, true, false},
        {"Fill the Screen", 0, true, false, false},
        {nullptr, 0, false, false, false},
        // At the loudest to begin with.
        {"Volume Up", 0, false, false, true},
        {"Volume Down", 0, true, false, true},
        {"Mute", 0, true, false, true},
        {nullptr, 0, false, false, false},
        {"Quit Zorpwack", 'Q', true, false, true},
    };

    GameRun game;
    // Set on the driver's thread and checked after run has returned. They start false, so a run
    // that stops early fails the checks.
    bool unmarkedByMarbo = false;
    bool markedByShortcut = false;
    game.run([&](GameDriver& driver) {
        if (!gameCameUp(driver))
            return;
        platform::Menu* menu = gApplication->mMenu;
        EXPECT_STREQ(menu->Title(), "Zorpwack");
        // Must come before the loop: the menu's count bounds the loop, while the index is also
        // used on the expected table.
        ASSERT_EQ(menu->CountItems(), int32_t(std::size(expected)));
        for (int32_t i = 0; i < menu->CountItems(); ++i) {
            const platform::MenuItem* item = menu->ItemAt(i);
            const Entry& e = expected[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(item->IsSeparator(), e.label == nullptr);
            if (!e.label)
                continue;
            EXPECT_STREQ(item->Label(), e.label);
            EXPECT_EQ(item->Shortcut(), e.shortcut);
            // A shortcut of 'N' must read "Ctrl+N", and a shortcut of 0 must give an empty string.
            EXPECT_EQ(item->ShortcutLabel(), e.shortcut ? std::string("Ctrl+") + e.shortcut : std::string());
            EXPECT_EQ(item->IsEnabled(), e.enabled);
            EXPECT_EQ(item->IsMarked(), e.marked);
            // The screen mode entries have no target of their own, since the window takes them;
            // the rest name one.
            EXPECT_EQ(item->Target() != nullptr, e.targeted);
        }

        driver.chooseMenuItem("About Zorpwack\u2026");
        EXPECT_TRUE(driver.waitForErr("Zorpwack - About box\n"));

        // Another program asks for the Marbo pictures: the mark moves over.
        auto waitMarked = [&](bool marked) {
            // Polls for up to 500 * 10 ms, five seconds, because the posted message or key is
            // handled on another thread.
            for (int i = 0; i < 500 && gApplication->mItemTvK->IsMarked() != marked; ++i)
                std::this_thread::sleep_for(10ms);
            // Both items are checked: the two marks exclude each other, so a mark added to one
            // without leaving the other fails.
            return gApplication->mItemTvK->IsMarked() == marked && gApplication->mItemMarbo->IsMarked() != marked;
        };
        platform::Application::Current()->PostMessage(CApplication::kMsgGfxMarbo);
        unmarkedByMarbo = waitMarked(false);
        // Brings the pointer back over the playfield before the key is pressed, as the keyboard
        // follows the pointer.
        driver.move(viewX(300), viewY(150));
        driver.pressKey(SDLK_s, KMOD_LCTRL);
        markedByShortcut = waitMarked(true);
        // The screen entries, F11 and Alt+Enter switch the mode; the marks follow.
        CWinEcran* window = driver.window();
        // Compares four views of the same state: the window's own flag, SDL's window flags and the
        // marks of the two menu items, which must be opposite.
        auto expectMode = [&](bool full, const char* how) {
            SCOPED_TRACE(how);
            const uint32_t flags = SDL_GetWindowFlags(SDL_GetWindowFromID(window->SdlWindowId()));
            EXPECT_EQ(window->IsFullScreen(), full);
            EXPECT_EQ(bool(flags & SDL_WINDOW_FULLSCREEN_DESKTOP), full);
            EXPECT_EQ(gApplication->mItemFullScreen->IsMarked(), full);
            EXPECT_EQ(gApplication->mItemWindowed->IsMarked(), !full);
        };
        // Filling is a mode of its own, marked while on.
        for (bool fill : {true, false}) {
            driver.chooseMenuItem("Fill the Screen");
            EXPECT_EQ(window->IsFillMode(), fill);
            EXPECT_EQ(gApplication->mItemFillScreen->IsMarked(), fill);
        }
        // Each step starts from the mode the one before left: the menu goes to full screen, F11
        // back to the window, and Alt+Enter to full screen again.
        driver.chooseMenuItem("Full Screen");
        expectMode(true, "Full Screen");
        driver.pressKey(SDLK_F11);
        expectMode(false, "F11");
        driver.pressKey(SDLK_RETURN, KMOD_LALT);
        expectMode(true, "Alt+Enter");
        // Full screen centres the frame at factor 1 on the dummy driver's screen.
        int width = 0, height = 0;
        SDL_GetWindowSize(SDL_GetWindowFromID(window->SdlWindowId()), &width, &height);
        // The frame is 641 by 500 pixels, and half of what is left over lies on each side. On a
        // screen of 1024 by 768 its corner would be at (191, 134).
        const int x = (width - 641) / 2, y = (height - 500) / 2;
        // "Windowed Screen", the eighth entry, lies 152 pixels down the frame.
        driver.click(x + 20, y + 9);
        // The pointer goes to the entry before the click, as click alone does not move it. The 9
        // added to 152 aims inside the entry and not at its upper edge.
        driver.move(x + 40, y + 152 + 9);
        driver.click(x + 40, y + 152 + 9);
        expectMode(false, "Windowed Screen");
        driver.finalKey(SDLK_q, KMOD_LCTRL);
    });

    EXPECT_TRUE(unmarkedByMarbo);
    EXPECT_TRUE(markedByShortcut);
    // Four groups of lines, each with something in it.
    const size_t title = game.err.find("Zorpwack - About box\n");
    ASSERT_NE(title, std::string::npos) << game.err;
    // Cuts off whatever was written before the about box, so that the searches and the count below
    // see only its text and what follows.
    const std::string about = game.err.substr(title);
    EXPECT_NE(about.find("\"Zorpwack\""), std::string::npos) << about;
    EXPECT_NE(about.find("1.0"), std::string::npos) << about;
    EXPECT_NE(about.find("Marbo"), std::string::npos) << about;
    EXPECT_NE(about.find("TvK"), std::string::npos) << about;
    // Four groups have three blank lines between them, and each blank line shows as two newlines
    // in a row.
    EXPECT_EQ(countOf(about, "\n\n"), 3u) << about;
    EXPECT_EQ(countOf(game.out, "CApplication::QuitRequested\n"), 2u);
}

// ---- the second graphics set ----

// The panel once it has stopped changing for a while, and is not `unlike`.
std::vector<uint32_t> settledPanel(GameDriver& d, const std::vector<uint32_t>& unlike = {})
{
    // The panel counts as settled after ten comparisons in a row, 20 ms apart, that find it
    // unchanged, about 200 ms. A picture equal to `unlike` sets the count back to zero, so the old
    // panel is not taken for the new one. After 1000 rounds, some 20 seconds, the last picture is
    // returned anyway, so callers must still compare it.
    std::vector<uint32_t> last = d.panelPixels();
    int same = 0;
    for (int i = 0; i < 1000 && same < 10; ++i) {
        std::this_thread::sleep_for(20ms);
        std::vector<uint32_t> now = d.panelPixels();
        same = (now == last && now != unlike) ? same + 1 : 0;
        last = std::move(now);
    }
    return last;
}

// Switches the set by menu, by Ctrl+S and by Ctrl+M, and after each switch compares the set
// number, the two menu marks and the panel's pixels. The results are gathered on the driver's
// thread and checked once the game has ended.
TEST(GraphicsSets, MenuAndCtrlMSwitchThePanelAndEverySpriteAtOnce)
{
    struct Seen {
        uint8_t set = 0;
        bool tvkMarked = false, marboMarked = false;
    };
    Seen byMenu, backByCtrlS, byCtrlM;
    bool panelChanged = false, panelBack = false, panelAgain = false;
    GameRun game;
    game.run([&](GameDriver& d) {
        if (!gameCameUp(d))
            return;
        const auto seen = [] {
            return Seen{gVideo->mGfxSet.load(), gApplication->mItemTvK->IsMarked(), gApplication->mItemMarbo->IsMarked()};
        };
        // The application marks the menu just after it switches the set.
        const auto waitSet = [&seen](uint8_t set) {
            // Gives up without a word after five seconds; the snapshot taken next then holds the
            // wrong state and fails the checks after the run.
            for (int i = 0; i < 500; ++i) {
                const Seen now = seen();
                // Set 0 goes with the TvK mark and set 1 with the Marbo mark. Waiting for the set
                // alone could return before the marks have moved.
                if (now.set == set && now.tvkMarked == (set == 0) && now.marboMarked == (set == 1))
                    return;
                std::this_thread::sleep_for(10ms);
            }
        };
        EXPECT_TRUE(gApplication->mItemMarbo->IsEnabled());
        d.move(viewX(320), viewY(170));
        // The panel in the first set is the reference that the later pictures are compared with.
        const std::vector<uint32_t> tvk = settledPanel(d);

        d.chooseMenuItem("Grafx by Marbo");
        waitSet(1);
        byMenu = seen();
        // Passing the earlier picture makes the wait outlast the redraw. If the panel never
        // changed, the wait would run out and the comparison below would fail.
        const std::vector<uint32_t> marbo = settledPanel(d, tvk);
        panelChanged = marbo != tvk;

        d.move(viewX(320), viewY(170));
        d.pressKey(SDLK_s, KMOD_LCTRL);
        waitSet(0);
        backByCtrlS = seen();
        // Going back must restore the first picture pixel for pixel, not just change the panel
        // again.
        panelBack = settledPanel(d, marbo) == tvk;

        d.pressKey(SDLK_m, KMOD_LCTRL);
        waitSet(1);
        byCtrlM = seen();
        panelAgain = settledPanel(d, tvk) == marbo;
        d.finalKey(SDLK_q, KMOD_LCTRL);
    });
    EXPECT_EQ(byMenu.set, 1);
    EXPECT_FALSE(byMenu.tvkMarked);
    EXPECT_TRUE(byMenu.marboMarked);
    EXPECT_TRUE(panelChanged);
    EXPECT_EQ(backByCtrlS.set, 0);
    EXPECT_TRUE(backByCtrlS.tvkMarked);
    EXPECT_FALSE(backByCtrlS.marboMarked);
    EXPECT_TRUE(panelBack);
    EXPECT_EQ(byCtrlM.set, 1);
    EXPECT_TRUE(byCtrlM.marboMarked);
    EXPECT_TRUE(panelAgain);
}

// ---- choosing a weapon ----

// The weapon panel lights the chosen slot, so what it shows tells which slot
// the engine took. Every way of choosing one must light the same picture.
TEST(Weapons, KeysFunctionKeysAndPanelCellsChooseTheSameSlot)
{
    // The slot counts from 0, so the key '3', F3 and panel cell 3 all stand for slot 2.
    struct Choice {
        const char* how;
        int slot;
        void (*choose)(GameDriver&);
    };
    // The first choice for a slot records its picture and the later ones are compared with it. The
    // point (320, 189) lies in the playfield, being viewY(170) = 19 + 170, and (500, 432) lies in
    // the panel, which starts at 372, so keys are tried over both views.
    static const Choice choices[] = {
        {"'3' over the playfield", 2, [](GameDriver& d) { d.move(320, 189); d.typeText("3"); }},
        {"'c' over the panel", 2, [](GameDriver& d) { d.move(500, 432); d.typeText("c"); }},
        {"'C'", 2, [](GameDriver& d) { d.typeText("C"); }},
        {"F3", 2, [](GameDriver& d) { d.pressKey(SDLK_F3); }},
        {"panel cell 3", 2, [](GameDriver& d) { d.clickPanelCell(2); }},
        {"'4'", 3, [](GameDriver& d) { d.typeText("4"); }},
        {"'r' over the playfield", 3, [](GameDriver& d) { d.move(320, 189); d.typeText("r"); }},
        {"F4", 3, [](GameDriver& d) { d.pressKey(SDLK_F4); }},
        {"panel cell 4", 3, [](GameDriver& d) { d.clickPanelCell(3); }},
        {"'7'", 6, [](GameDriver& d) { d.typeText("7"); }},
        {"'L'", 6, [](GameDriver& d) { d.typeText("L"); }},
        {"F7", 6, [](GameDriver& d) { d.pressKey(SDLK_F7); }},
        {"panel cell 7", 6, [](GameDriver& d) { d.clickPanelCell(6); }},
        {"'2'", 1, [](GameDriver& d) { d.typeText("2"); }},
        {"F2", 1, [](GameDriver& d) { d.pressKey(SDLK_F2); }},
        {"panel cell 2", 1, [](GameDriver& d) { d.clickPanelCell(1); }},
    };

    GameRun game;
    game.run([&](GameDriver& d) {
        if (!gameCameUp(d))
            return;
        auto settled = [&](const std::vector<uint32_t>& unlike) { return settledPanel(d, unlike); };
        d.move(viewX(320), viewY(170));
        // Starts from slot 0, whose picture is the one that each later choice must move away from.
        d.typeText("1");
        const std::vector<uint32_t> rifle = settled({});
        // Indexed by slot; an empty entry means that no choice has reached that slot yet.
        std::vector<uint32_t> seen[8];
        for (const Choice& choice : choices) {
            SCOPED_TRACE(choice.how);
            choice.choose(d);
            // Waiting for something unlike the slot 0 picture keeps a slow redraw from being read
            // as the result of the choice.
            const std::vector<uint32_t> panel = settled(rifle);
            EXPECT_NE(panel, rifle);
            if (seen[choice.slot].empty())
                seen[choice.slot] = panel;
            else
                EXPECT_EQ(panel, seen[choice.slot]);
            // Back to slot 0 through the menu's graphics entry, which reselects it.
            d.pressKey(SDLK_s, KMOD_LCTRL);
            EXPECT_EQ(settled({}), rifle);
        }
        // Compares each pair of the four slots used once, six pairs in all. Without this, a panel
        // that lit the same picture for every slot but 0 would pass.
        for (int a : {1, 2, 3, 6}) {
            for (int b : {1, 2, 3, 6}) {
                if (a < b) {
                    EXPECT_NE(seen[a], seen[b]) << "slots " << a << " and " << b;
                }
            }
        }
        d.finalKey(SDLK_q, KMOD_LCTRL);
    });
}

// ---- the volume and the remembered settings ----

// Waits until `holds` is true, for at most five seconds.
bool eventually(const std::function<bool()>& holds)
{
    for (int i = 0; i < 500; ++i) {
        if (holds())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    // One last look after the final sleep, so that a condition met during it still counts.
    return holds();
}

// The game keeps its file in a zorpwack folder below the configuration home that the run was
// given.
std::string settingsFile(const TempFolder& config)
{
    return config.path() + "/zorpwack/settings";
}

TEST(Volume, KeysAndMenuReachTheMixerTheMenuTheTitleAndTheSettings)
{
    // One action and the state it must lead to. `up` and `down` say whether the two volume items
    // are enabled, which they are not at the loudest and the lowest level respectively.
    struct Step {
        const char* how;
        std::function<void(GameDriver&)> act;
        int32_t gain;  // what the mixer multiplies by, in 1/32768ths
        bool muted;
        bool up, down;  // enabled
    };
    // The steps build on each other, each starting at the level the last one left. The gains fit 3
    // dB a level: three down from 32768 is 32768 * 10^(-9/20) = 11627. Muting gives 0 but keeps
    // the level, so the '+' after it goes one up from there, to 16423, and two more reach 32768
    // again. Ten times '-' stops at 1464, nine levels or 27 dB down.
    const Step steps[] = {
        {"'-' three times", [](GameDriver& d) { d.typeText("---"); }, 11627, false, true, true},
        {"'0'", [](GameDriver& d) { d.typeText("0"); }, 0, true, true, true},
        {"'+', which also unmutes", [](GameDriver& d) { d.typeText("+"); }, 16423, false, true, true},
        {"Volume Up twice",
         [](GameDriver& d) {
             d.chooseMenuItem("Volume Up");
             d.chooseMenuItem("Volume Up");
         },
         32768, false, false, true},
        {"F9", [](GameDriver& d) { d.pressKey(SDLK_F9); }, 0, true, false, true},
        {"'=' at the loudest", [](GameDriver& d) { d.typeText("="); }, 32768, false, false, true},
        {"Mute", [](GameDriver& d) { d.chooseMenuItem("Mute"); }, 0, true, false, true},
        {"'-' ten times from the loudest", [](GameDriver& d) { d.typeText("----------"); }, 1464, false, true, false},
    };
    TempFolder config("zorpwack-config");
    GameRun game;
    game.configHome = config.path();
    game.run([&](GameDriver& d) {
        if (!gameCameUp(d))
            return;
        SDL_Window* sdl = SDL_GetWindowFromID(d.window()->SdlWindowId());
        for (const Step& step : steps) {
            SCOPED_TRACE(step.how);
            d.move(viewX(320), viewY(170));
            step.act(d);
            const std::string title = step.muted ? "Zorpwack (muted)" : "Zorpwack";
            // The key or menu choice takes effect on other threads, so mixer, title and menu are
            // polled together until all of them agree with the step.
            EXPECT_TRUE(eventually([&] {
                return gMoteur->sound().gain() == step.gain && d.window()->Title() == title &&
                       gApplication->mItemMute->IsMarked() == step.muted &&
                       gApplication->mItemVolumeUp->IsEnabled() == step.up &&
                       gApplication->mItemVolumeDown->IsEnabled() == step.down;
            })) << "gain "
                << gMoteur->sound().gain() << ", title " << d.window()->Title();
            // The Sync lets the window's thread catch up before SDL is asked for the title it
            // really set, as opposed to the one the window object reports.
            ASSERT_TRUE(d.window()->Sync());
            EXPECT_EQ(SDL_GetWindowTitle(sdl), title);
        }
        d.finalKey(SDLK_q, KMOD_LCTRL);
    });
    // The last step left the lowest level, 1, unmuted. Everything else stays at its default, so
    // comparing the whole text also shows that no other setting was changed along the way.
    Settings last;
    last.volume = 1;
    EXPECT_EQ(readFile(settingsFile(config)), last.format());
}

// Two runs share one configuration folder. The first must take over each setting and leave the
// file alone; the second starts with an option that overrides one of them, and then changes two
// others by hand.
TEST(Settings, RememberedOnesComeBackAndTheCommandLineWinsForItsRun)
{
    TempFolder config("zorpwack-config");
    // The folder must exist before the file can be written, as no game has run with this
    // configuration yet.
    std::filesystem::create_directories(config.path() + "/zorpwack");
    const std::string kept =
        "# kept by hand\nscreen = full\nscale = 1\ngraphics = marbo\nvolume = 4\nmute = yes\nfill = yes\n";
    writeFile(settingsFile(config), kept);

    // As the file says; nothing changes, so nothing is written.
    struct Seen {
        bool full = false;
        uint8_t set = 0;
        bool marboMarked = false;
        // No real gain is negative, so a snapshot that was never taken cannot pass for the muted
        // gain of 0 expected below.
        int32_t gain = -1;
        std::string title;
        bool filled = false;
        bool fillMarked = false;
    };
    auto look = [](GameDriver& d) {
        // The fill mode reaches the window's thread, and its menu mark, a moment after the window shows.
        eventually([&d] { return d.window()->IsFillMode() == gApplication->mItemFillScreen->IsMarked(); });
        return Seen{d.window()->IsFullScreen(), gVideo->mGfxSet.load(), gApplication->mItemMarbo->IsMarked(),
                    gMoteur->sound().gain(),        d.window()->Title(),     d.window()->IsFillMode(),
                    gApplication->mItemFillScreen->IsMarked()};
    };
    Seen first;
    GameRun remembered;
    remembered.configHome = config.path();
    remembered.run([&](GameDriver& d) {
        if (!gameCameUp(d))
            return;
        first = look(d);
        d.finalKey(SDLK_q, KMOD_LCTRL);
    });
    EXPECT_TRUE(first.full);
    EXPECT_EQ(first.set, 1);
    EXPECT_TRUE(first.marboMarked);
    // The file asks for volume 4, but also for mute, and mute wins: the mixer multiplies by 0.
    EXPECT_EQ(first.gain, 0);
    EXPECT_EQ(first.title, "Zorpwack (muted)");
    EXPECT_TRUE(first.filled);
    EXPECT_TRUE(first.fillMarked);
    // The text must be the same byte for byte, the hand-written comment line included, although
    // the game ran and quit normally in between.
    EXPECT_EQ(readFile(settingsFile(config)), kept);

    // --window wins for its run and is not written back; what the player
    // then changes is.
    Seen second;
    GameRun windowed;
    windowed.configHome = config.path();
    // The program is a plain function pointer, so the lambda captures nothing and builds its
    // options itself.
    windowed.program = [] {
        Options options;
        options.fullScreen = false;
        return zorpwackMain(options);
    };
    windowed.run([&](GameDriver& d) {
        if (!gameCameUp(d))
            return;
        second = look(d);
        d.move(viewX(320), viewY(170));
        d.pressKey(SDLK_s, KMOD_LCTRL);
        // Waits for the set to change before the next action, so that the two changes happen one
        // after the other.
        EXPECT_TRUE(eventually([] { return gVideo->mGfxSet.load() == 0; }));
        d.chooseMenuItem("Fill the Screen");
        EXPECT_TRUE(eventually([&d] { return !d.window()->IsFillMode(); }));
        d.finalKey(SDLK_q, KMOD_LCTRL);
    });
    EXPECT_FALSE(second.full);
    EXPECT_EQ(second.set, 1);
    // Full screen stays true although this run was windowed, because the option is not written
    // back. Scale, volume and mute are as the file had them. The graphics set and the fill mode
    // are left at their defaults, which is where the player's two changes put them.
    Settings expected;
    expected.fullScreen = true;
    expected.scale = 1;
    expected.volume = 4;
    expected.muted = true;
    EXPECT_EQ(readFile(settingsFile(config)), expected.format());
}

}  // namespace

namespace {

// ---- the pause ----

// The playfield as the window shows it (ARGB rows 19-370).
std::vector<uint32_t> playfieldPixels(GameDriver& d)
{
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    d.window()->CopyFrame(pixels, width, height);
    // A frame that does not reach the panel has too few rows for the cut below, whose iterators
    // would run past the end.
    if (height < GameDriver::kPanelTop)
        return {};
    // Takes rows 19 up to but not including 371, which makes 352 rows; at a width of 641 that is
    // 225632 pixels.
    return std::vector<uint32_t>(pixels.begin() + ptrdiff_t(GameDriver::kPlayfieldTop) * width,
                                 pixels.begin() + ptrdiff_t(GameDriver::kPanelTop - 1) * width);
}

// Whether the playfield changes within two seconds: the zorps walk every frame.
bool playfieldMoves(GameDriver& d)
{
    // Takes one picture and compares up to 40 later ones with it, 50 ms apart, returning at the
    // first that differs.
    const std::vector<uint32_t> before = playfieldPixels(d);
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(50ms);
        if (playfieldPixels(d) != before)
            return true;
    }
    return false;
}

// Pixels in the score's bright green, which the banners are written in.
size_t scoreInk(const std::vector<uint32_t>& pixels)
{
    // Only fully opaque pure green counts; a darker or blended shade of it does not.
    return size_t(std::count(pixels.begin(), pixels.end(), 0xFF00FF00u));
}

// Whether "PAUSED" comes over the playfield within two seconds, where
// `inkBefore` pixels of its green were before.
bool pausedShows(GameDriver& d, size_t inkBefore)
{
    for (int i = 0; i < 100; ++i) {
        // The margin of 500 pixels keeps small changes in the score's green from passing for the
        // banner.
        if (scoreInk(playfieldPixels(d)) > inkBefore + 500)
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// Whether it stays as it is for half a second.
bool playfieldStandsStill(GameDriver& d)
{
    // Compares only the start and the end of the half second. Call it after the banner has come
    // up, since its arrival would count as a change.
    const std::vector<uint32_t> before = playfieldPixels(d);
    std::this_thread::sleep_for(500ms);
    return playfieldPixels(d) == before;
}

// Puts a window event straight into SDL's queue, as the driver has no public call for one, and
// syncs so that the window has handled it on return. Nothing really happens to the window itself.
void windowEvent(GameDriver& d, SDL_WindowEventID what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = d.window()->SdlWindowId();
    event.window.event = what;
    SDL_PushEvent(&event);
    d.window()->Sync();
}

// A way of pausing and the matching way of going on.
struct PauseCase {
    const char* name;
    void (*pause)(GameDriver&);
    void (*resume)(GameDriver&);
    bool menu;  // the open menu takes the clicks
};

void PrintTo(const PauseCase& c, std::ostream* os)
{
    *os << c.name;
}

class Pause : public ::testing::TestWithParam<PauseCase> {};

// The order matters: first motion, then the banner, then stillness, then motion again after
// resuming. Stillness would prove nothing for a playfield that never moved.
TEST_P(Pause, ThePlayfieldStandsStillThenGoesOn)
{
    bool movedFirst = false, stoodStill = false, saidSo = false, clickIgnored = false, movedAgain = false;
    GameRun game;
    const int status = game.run([&](GameDriver& d) {
        if (!gameCameUp(d))
            return;
        d.move(viewX(320), viewY(170));
        movedFirst = playfieldMoves(d);
        // The score uses the same green as the banner, so the amount already there is measured
        // before pausing.
        const size_t inkBefore = scoreInk(playfieldPixels(d));
        GetParam().pause(d);
        // Waiting for the banner comes before the stillness test, which would otherwise see the
        // banner appear and report a change.
        saidSo = pausedShows(d, inkBefore);
        stoodStill = playfieldStandsStill(d);
        if (!GetParam().menu) {
            // The rifle would show the score: no shot is fired.
            const std::vector<uint32_t> panel = d.panelPixels();
            d.click(viewX(320), viewY(170));
            // Leaves the engine time to act on the click, so that an unchanged panel means it was
            // ignored and not merely late.
            std::this_thread::sleep_for(200ms);
            clickIgnored = d.panelPixels() == panel;
        }
        GetParam().resume(d);
        movedAgain = playfieldMoves(d);
        d.finalKey(SDLK_q, KMOD_LCTRL);
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(movedFirst);
    EXPECT_TRUE(stoodStill);
    EXPECT_TRUE(saidSo) << "no PAUSED over the playfield";
    // With the menu open the click is not tried and the flag stays false, so the expected value is
    // the opposite of `menu` in either case.
    EXPECT_EQ(clickIgnored, !GetParam().menu);
    EXPECT_TRUE(movedAgain);
}

// The P case pauses with a small letter and resumes with a capital, which shows that both are
// taken. In the menu case Escape closes the menu and does not quit, so the game can still be seen
// to go on.
INSTANTIATE_TEST_SUITE_P(
    Game, Pause,
    ::testing::Values(PauseCase{"P", [](GameDriver& d) { d.typeText("p"); }, [](GameDriver& d) { d.typeText("P"); },
                                false},
                      PauseCase{"PauseKey", [](GameDriver& d) { d.pressKey(SDLK_PAUSE); },
                                [](GameDriver& d) { d.pressKey(SDLK_PAUSE); }, false},
                      PauseCase{"FocusLost", [](GameDriver& d) { windowEvent(d, SDL_WINDOWEVENT_FOCUS_LOST); },
                                [](GameDriver& d) { windowEvent(d, SDL_WINDOWEVENT_FOCUS_GAINED); }, false},
                      PauseCase{"Minimised", [](GameDriver& d) { windowEvent(d, SDL_WINDOWEVENT_MINIMIZED); },
                                [](GameDriver& d) { windowEvent(d, SDL_WINDOWEVENT_RESTORED); }, false},
                      PauseCase{"MenuOpen", [](GameDriver& d) { d.click(20, 9); },
                                [](GameDriver& d) { d.pressKey(SDLK_ESCAPE); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- quitting ----

int brightness(const std::vector<uint32_t>& pixels)
{
    // The mean over the pixels of red, green and blue added up, from 0 to 765, with alpha left
    // out. Pure green gives 255 and an empty picture gives 0. The sum is 64 bits wide to hold a
    // whole playfield.
    int64_t sum = 0;
    for (uint32_t p : pixels)
        sum += (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF);
    return pixels.empty() ? 0 : int(sum / int64_t(pixels.size()));
}

// The closing pause says the game is ending, and a second quit request cuts it short.
TEST(Quitting, TheWindowSaysSoAndASecondQuitEndsAtOnce)
{
    std::string title;
    bool dimmed = false;
    auto secondQuit = std::chrono::steady_clock::now();
    GameRun game;
    const int status = game.run([&](GameDriver& d) {
        if (!gameCameUp(d))
            return;
        d.move(viewX(320), viewY(170));
        // Makes sure that the playfield is being drawn, as its brightness is the measure for the
        // dimming below.
        if (!playfieldMoves(d))
            ADD_FAILURE() << "the game never showed its playfield";
        const int before = brightness(playfieldPixels(d));
        d.finalKey(SDLK_q, KMOD_LCTRL);
        // The window stays for the closing pause, seconds long.
        for (int i = 0; i < 100 && (title == "Zorpwack" || title.empty()); ++i) {
            // The title starts out empty, so the loop body runs at least once; it goes on for up
            // to two seconds while the usual title is still shown.
            std::this_thread::sleep_for(20ms);
            title = d.window()->Title();
        }
        for (int i = 0; i < 100 && !dimmed; ++i) {
            std::this_thread::sleep_for(20ms);
            // Dimmed means below six tenths of the earlier brightness: from 200 it must fall under
            // 120.
            dimmed = brightness(playfieldPixels(d)) < before * 6 / 10;
        }
        // Read just before the second request, so that the time measured covers everything from
        // that key press to the return of run.
        secondQuit = std::chrono::steady_clock::now();
        d.finalKey(SDLK_q, KMOD_LCTRL);
    });
    const auto ended = std::chrono::steady_clock::now();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(title, "Zorpwack - quitting...");
    EXPECT_TRUE(dimmed);
    // Half the closing pause is the limit, so a run that sat the pause out from here cannot pass.
    EXPECT_LT(ended - secondQuit, std::chrono::microseconds(CMoteur::kClosingPause / 2)) << "the pause went on";
    std::string missing;
    EXPECT_TRUE(
        inOrder(game.out, quitPass() + std::vector<std::string>{"CWinEcran::~CWinEcran -- destructor\n"}, &missing))
        << "missing " << missing << " in\n"
        << game.out;
}

// ---- a new game ----

TEST(NewGame, BeforeTheFirstShotStartsWithoutAsking)
{
    // The output gets one CSound::start line for each game that starts, so the second line shows
    // that the new game is under way without anyone having answered a question.
    GameRun game;
    const int status = game.run([&](GameDriver& d) {
        if (!gameCameUp(d))
            return;
        d.move(viewX(320), viewY(170));
        d.typeText("6");  // a flag planted loses nothing
        d.click(viewX(320), viewY(170));
        d.pressKey(SDLK_n, KMOD_LCTRL);
        // Waits up to ten seconds for the second start. Quitting sooner could end the run before
        // the new game has begun.
        for (int i = 0; i < 500 && countOf(d.out(), "CSound::start\n") < 2; ++i)
            std::this_thread::sleep_for(20ms);
        d.finalKey(SDLK_q, KMOD_LCTRL);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(countOf(game.out, "CSound::start\n"), 2u) << game.out;
    // The question would appear on standard error under this title, so its absence shows that the
    // player was not asked.
    EXPECT_EQ(game.err.find("Zorpwack New Game"), std::string::npos) << game.err;
}

// ---- a playback ----

int playHalfGame()
{
    Options options;
    // ZW_DEMOS is a string literal that the build supplies, naming the folder with the recorded
    // games.
    options.mPlay = std::string(ZW_DEMOS) + "/half-game.zwdemo";
    return zorpwackMain(options);
}

// Losing the focus pauses a game being played but must not stop a playback. The P key still pauses
// one, and Escape then quits from the paused state.
TEST(Playback, SaysSoAndGoesOnInTheBackground)
{
    std::string title;
    bool movesInTheBackground = false, pausedByKey = false;
    GameRun game;
    game.program = playHalfGame;
    const int status = game.run([&](GameDriver& d) {
        if (!gameCameUp(d))
            return;
        title = d.window()->Title();
        windowEvent(d, SDL_WINDOWEVENT_FOCUS_LOST);
        // Must be looked at before the key is pressed, as the playfield stands still from then on.
        movesInTheBackground = playfieldMoves(d);
        d.move(viewX(320), viewY(170));
        const size_t inkBefore = scoreInk(playfieldPixels(d));
        d.typeText("p");
        // The left side waits for the banner and only then is stillness tested, so the banner's
        // arrival is not taken for movement.
        pausedByKey = pausedShows(d, inkBefore) && playfieldStandsStill(d);
        d.finalKey(SDLK_ESCAPE);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(title, "Zorpwack - replay of half-game.zwdemo");
    EXPECT_TRUE(movesInTheBackground);
    EXPECT_TRUE(pausedByKey);
}

}  // namespace

// ---- one game at a time ----

// An end that comes for a game already given up (it ended while the New Game
// question was up, and the player went on) is dropped: only the end of the
// game under way reaches the add-on or the alert.
TEST(Game, TheEndOfAnEarlierGameIsDropped)
{
    GameRun game;
    const int status = game.run([](GameDriver& driver) {
        if (!gameCameUp(driver))
            return;
        // Posts the end of a game as the engine would report it: 200 zorps, 17 shots and the
        // number of the game it belongs to. Only the number differs between the two messages.
        auto end = [](int32_t number) {
            platform::Message message(CApplication::kMsgEndOfGame);
            message.AddInt32("zorp", 200);
            message.AddInt32("shoot", 17);
            message.AddInt32("game", number);
            platform::Application::Current()->PostMessage(message);
        };
        // The stale end goes first and the end of game 1, the one under way, second. Both pass
        // through the same queue in that order, so once the second has been answered the first has
        // been dealt with too.
        end(0);
        end(1);
        // The text contains the 17 shots from the message, so it can only come from an end that
        // was let through.
        driver.waitForErr("it tooks you only 17 shoots");
        driver.finalKey(SDLK_q, KMOD_LCTRL);
    });
    EXPECT_EQ(status, 0);
    // One alert for two messages: the end with number 0 left no trace.
    EXPECT_EQ(countOf(game.err, "Zorpwack End\n"), 1u) << game.err;
}
