// The real game, run in this process and played through synthetic input.
#include <SDL.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "GameHarness.h"
#include "app/CApplication.h"
#include "app/CViewEcran.h"
#include "app/CWinEcran.h"
#include "platform/Menu.h"
#include "platform/MenuItem.h"

using namespace std::chrono_literals;

namespace {

const std::vector<std::string> kStartUp = {
    "CApplication::init\n", "CVideo::init\n",   "CWinEcran::init\n",     "CViewEcran::init\n",
    "CViewEcran::init\n",   "CSound::init\n",   "CApplication::run\n", "CApplication::ReadyToRun\n",
};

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

// Points of the playfield view, in window coordinates.
int viewX(int x) { return x; }
int viewY(int y) { return GameDriver::kPlayfieldTop + y; }

// ---- quitting ----

struct QuitCase {
    const char* name;
    void (*quit)(GameDriver&);
    bool closeBox;  // the window's own close request comes first
};

class Quit : public ::testing::TestWithParam<QuitCase> {};

TEST_P(Quit, StopsTheEngineBeforeTheWindowCloses)
{
    GameRun game;
    const int status = game.run([](GameDriver& driver) {
        if (!driver.waitForGame()) {
            ADD_FAILURE() << "the game window never came up";
            driver.abandon();
            return;
        }
        GetParam().quit(driver);
    });
    EXPECT_EQ(status, 0);

    const std::string& out = game.out;
    std::string missing;
    EXPECT_TRUE(inOrder(out, kStartUp, &missing)) << "missing " << missing << " in\n" << out;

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
    EXPECT_EQ(countOf(out, "CApplication::QuitRequested\n"), GetParam().closeBox ? 1u : 2u) << out;
    EXPECT_EQ(countOf(out, "CWinEcran::QuitRequested"), 2u) << out;
    EXPECT_EQ(countOf(out, "CWinEcran::~CWinEcran -- destructor\n"), 1u) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Game, Quit,
    ::testing::Values(
        QuitCase{"Menu", [](GameDriver& d) { d.chooseMenuItem(7, true); }, false},
        QuitCase{"CtrlQ", [](GameDriver& d) { d.finalKey(SDLK_q, KMOD_LCTRL); }, false},
        QuitCase{"Escape",
                 [](GameDriver& d) {
                     d.move(viewX(300), viewY(150));  // the keyboard follows the pointer
                     d.finalKey(SDLK_ESCAPE);
                 },
                 false},
        QuitCase{"PanelQuitSlot", [](GameDriver& d) { d.finalClick(64 * 3 + 32, GameDriver::kPanelTop + 96); }, false},
        QuitCase{"CloseBox", [](GameDriver& d) { d.finalCloseBox(); }, true},
        // A second click on the close box while the engine is still stopping
        // must not take the window away from under it.
        QuitCase{"CloseBoxTwice",
                 [](GameDriver& d) {
                     d.closeBox();
                     d.finalCloseBox();
                 },
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the menu ----

TEST(Menu, HoldsTheTabledEntriesAndAnswersAboutAndGraphics)
{
    struct Entry {
        const char* label;
        char shortcut;
        bool enabled;
        bool marked;
    };
    const Entry expected[] = {
        {"About Zorpwack\u2026", 0, true, false}, {nullptr, 0, false, false}, {"Grafx by TvK", 'S', true, true},
        {nullptr, 0, false, false},              {"Full Screen", 0, false, false},
        {"Windowed Screen", 0, false, true},     {nullptr, 0, false, false},  {"Quit Zorpwack", 'Q', true, false},
    };

    GameRun game;
    bool unmarkedByMarbo = false;
    bool markedByShortcut = false;
    game.run([&](GameDriver& driver) {
        if (!driver.waitForGame()) {
            ADD_FAILURE() << "the game window never came up";
            driver.abandon();
            return;
        }
        platform::Menu* menu = gApplication->mMenu;
        EXPECT_STREQ(menu->Title(), "Zorpwack");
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
            EXPECT_EQ(item->Modifiers(), 0u);
            EXPECT_EQ(item->IsEnabled(), e.enabled);
            EXPECT_EQ(item->IsMarked(), e.marked);
            EXPECT_EQ(item->Target() != nullptr, e.enabled);
        }

        driver.chooseMenuItem(0);
        EXPECT_TRUE(driver.waitForErr("Zorpwack - About box\n"));

        // Another program asks for the Marbo pictures: the entry loses its mark.
        auto waitMarked = [&](bool marked) {
            for (int i = 0; i < 500 && gApplication->mItemTvK->IsMarked() != marked; ++i)
                std::this_thread::sleep_for(10ms);
            return gApplication->mItemTvK->IsMarked() == marked;
        };
        platform::Application::Current()->PostMessage(CApplication::kMsgGfxMarbo);
        unmarkedByMarbo = waitMarked(false);
        driver.move(viewX(300), viewY(150));
        driver.pressKey(SDLK_s, KMOD_LCTRL);
        markedByShortcut = waitMarked(true);
        // Disabled entries can't be chosen: nothing happens, the game goes on.
        driver.chooseMenuItem(4);
        driver.finalKey(SDLK_q, KMOD_LCTRL);
    });

    EXPECT_TRUE(unmarkedByMarbo);
    EXPECT_TRUE(markedByShortcut);
    // Four groups of lines, each with something in it.
    const size_t title = game.err.find("Zorpwack - About box\n");
    ASSERT_NE(title, std::string::npos) << game.err;
    const std::string about = game.err.substr(title);
    EXPECT_NE(about.find("\"Zorpwack\""), std::string::npos) << about;
    EXPECT_NE(about.find("1.0"), std::string::npos) << about;
    EXPECT_NE(about.find("Marbo"), std::string::npos) << about;
    EXPECT_NE(about.find("TvK"), std::string::npos) << about;
    EXPECT_EQ(countOf(about, "\n\n"), 3u) << about;
    EXPECT_EQ(countOf(game.out, "CApplication::QuitRequested\n"), 2u);
}

// ---- choosing a weapon ----

// The weapon panel lights the chosen slot, so what it shows tells which slot
// the engine took. Every way of choosing one must light the same picture.
TEST(Weapons, KeysFunctionKeysAndPanelCellsChooseTheSameSlot)
{
    struct Choice {
        const char* how;
        int slot;
        void (*choose)(GameDriver&);
    };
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
        if (!d.waitForGame()) {
            ADD_FAILURE() << "the game window never came up";
            d.abandon();
            return;
        }
        // The panel once it has stopped changing for a while.
        auto settled = [&](const std::vector<uint32_t>& unlike) {
            std::vector<uint32_t> last = d.panelPixels();
            int same = 0;
            for (int i = 0; i < 1000 && same < 10; ++i) {
                std::this_thread::sleep_for(20ms);
                std::vector<uint32_t> now = d.panelPixels();
                same = (now == last && now != unlike) ? same + 1 : 0;
                last = std::move(now);
            }
            return last;
        };
        d.move(viewX(320), viewY(170));
        d.typeText("1");
        const std::vector<uint32_t> rifle = settled({});
        std::vector<uint32_t> seen[8];
        for (const Choice& choice : choices) {
            SCOPED_TRACE(choice.how);
            choice.choose(d);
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
        for (int a : {1, 2, 3, 6})
            for (int b : {1, 2, 3, 6})
                if (a < b)
                    EXPECT_NE(seen[a], seen[b]) << "slots " << a << " and " << b;
        d.finalKey(SDLK_q, KMOD_LCTRL);
    });
}

// ---- a whole game ----

// Explosive charges fired all over the view while it scrolls from corner to
// corner, until the application has handled the end of the game.
TEST(WholeGame, EndsWithTheResultHandedOver)
{
#ifdef ZW_E2E_WITH_ADDON
    const std::string endSign = "zorpwack_end_game:";
#else
    const std::string endSign = "Zorpwack End\n";
#endif
    int clicks = 0;
    bool ended = false;
    GameRun game;
    const int status = game.run(
        [&](GameDriver& d) {
            if (!d.waitForGame()) {
                ADD_FAILURE() << "the game window never came up";
                d.abandon();
                return;
            }
            d.move(viewX(320), viewY(170));
            d.typeText("3");  // the explosive
            d.clickPanelCell(2);
            // Edges of the view that scroll it, and places to fire at, well
            // inside the view so that firing there does not scroll it.
            const int corners[4][2] = {{4, 4}, {636, 4}, {636, 348}, {4, 348}};
            const int targets[][2] = {{70, 70},  {250, 70},  {430, 70},  {570, 70},  {70, 180}, {250, 180},
                                      {430, 180}, {570, 180}, {70, 285}, {250, 285}, {430, 285}, {570, 285}};
            const auto deadline = std::chrono::steady_clock::now() + 70s;
            size_t target = 0;
            auto hasEnded = [&] {
#ifdef ZW_E2E_WITH_ADDON
                return d.out().find(endSign) != std::string::npos;
#else
                return d.err().find(endSign) != std::string::npos;
#endif
            };
            for (int corner = 0; !ended && std::chrono::steady_clock::now() < deadline; corner = (corner + 1) % 4) {
                d.move(viewX(corners[corner][0]), viewY(corners[corner][1]));
                for (int shot = 0; shot < 60 && !ended; ++shot) {
                    const int* t = targets[target++ % std::size(targets)];
                    d.click(viewX(t[0]), viewY(t[1]));
                    ++clicks;
                    std::this_thread::sleep_for(45ms);  // the engine takes one command per frame
                    if (shot % 10 == 9)
                        ended = hasEnded();
                }
                ended = ended || hasEnded();
            }
            if (!ended) {
                ADD_FAILURE() << "the game did not end";
                d.abandon();
                return;
            }
            d.finalKey(SDLK_q, KMOD_LCTRL);
        },
        90s);
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(ended) << game.out;

#ifdef ZW_E2E_WITH_ADDON
    const std::regex result("zorpwack_end_game: (\\d+) zorps exterminated with (\\d+) shots\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(game.out, match, result)) << game.out;
    EXPECT_EQ(match[1].str(), "200");
    const int shots = std::stoi(match[2].str());
    EXPECT_EQ(countOf(game.out, "zorpwack_end_game:"), 1u);
    EXPECT_NE(game.out.find("path for add on : /"), std::string::npos) << game.out;
    EXPECT_NE(game.out.find("/zorpwack_addon/zorpwack_end\n"), std::string::npos) << game.out;
    EXPECT_EQ(game.err.find("Zorpwack End"), std::string::npos) << game.err;
#else
    const std::regex result("Zorpwack End\nAll zorps have been exterminated !\n\nGreat !\n"
                            "Beside that, it tooks you only (\\d+) shoots\nto kick these damned (\\d+) zorps.\n\n"
                            "Hey, Joe, you're a true geek !");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(game.err, match, result)) << game.err;
    EXPECT_EQ(match[2].str(), "200");
    const int shots = std::stoi(match[1].str());
    EXPECT_EQ(game.out.find("path for add on"), std::string::npos) << game.out;
#endif
    EXPECT_GE(shots, 1);
    EXPECT_LE(shots, clicks);
    // After the end the game quits as usual, its engine thread long gone.
    std::string missing;
    EXPECT_TRUE(inOrder(game.out, quitPass() + quitPass() + std::vector<std::string>{"CWinEcran::~CWinEcran -- destructor\n"},
                        &missing))
        << "missing " << missing << " in\n" << game.out;
}

}  // namespace
