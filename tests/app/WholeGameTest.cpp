// Whole games, run in this process and played to their end through
// synthetic input: a first one, then a new one from the menu's shortcut,
// then the quit.
#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "GameHarness.h"
#include "app/CWinEcran.h"
#include "engine/Globals.h"
#include "video/CVideo.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

#ifdef ZW_E2E_WITH_ADDON
// The hall of fame's alert, through the function the game exports for it.
const char* const kResult = "Zorpwack End\nAll zorps have been exterminated !\n\nGreat !\n"
                            "Beside that, it tooks you only (\\d+) shoots\nto kick these damned (\\d+) zorps.\n\n"
                            "Hey, Joe, you're a true geek !\n\nHall of fame\n";
#else
// The game's own end alert.
const char* const kResult = "Zorpwack End\nAll zorps have been exterminated !\n\nGreat !\n"
                            "Beside that, it tooks you only (\\d+) shoots\nto kick these damned (\\d+) zorps.\n\n"
                            "Hey, Joe, you're a true geek !\n";
#endif

// The full background, read under the window's lock, which orders it
// after the engine's stamps and the application's new game.
std::vector<uint8_t> background(GameDriver& d)
{
    std::vector<uint8_t> pixels;
    if (d.window()->Lock()) {
        const uint8_t* fond = gVideo->fullFond();
        pixels.assign(fond, fond + CVideo::kPlayfieldWidth * CVideo::kPlayfieldHeight);
        d.window()->Unlock();
    }
    return pixels;
}

// Explosive charges fired all over the view while it scrolls from corner to
// corner, until the application has handled the end of game number `game`.
// Returns the clicks it took, or -1 when the game did not end.
int playToTheEnd(GameDriver& d, size_t game)
{
    d.move(viewX(320), viewY(170));
    d.typeText("3");  // the explosive
    d.clickPanelCell(2);
    // Edges of the view that scroll it, and places to fire at, well inside
    // the view so that firing there does not scroll it.
    const int corners[4][2] = {{4, 4}, {636, 4}, {636, 348}, {4, 348}};
    const int targets[][2] = {{70, 70},   {250, 70},  {430, 70}, {570, 70},  {70, 180},  {250, 180},
                              {430, 180}, {570, 180}, {70, 285}, {250, 285}, {430, 285}, {570, 285}};
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    auto hasEnded = [&] { return countOf(d.err(), "Zorpwack End\n") >= game; };
    int clicks = 0;
    size_t target = 0;
    bool ended = false;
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
    return ended ? clicks : -1;
}

TEST(WholeGame, EndsWithTheResultHandedOverThenANewGameToo)
{
#ifdef ZW_E2E_WITH_ADDON
    char data[] = "/tmp/zorpwack-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(data), nullptr);
    setenv("XDG_DATA_HOME", data, 1);
#endif
    int clicks[2] = {-1, -1};
    bool asked = false;
    size_t startsAfterAsking = 0;
    bool firstLeftCorpses = false;
    bool secondStartedClean = false;
#ifdef ZW_E2E_WITH_ADDON
    bool fameShown = false;
#endif
    GameRun game;
    const int status = game.run(
        [&](GameDriver& d) {
            if (!gameCameUp(d))
                return;
            const std::vector<uint8_t> clean = background(d);

            // Once a shot is fired, New Game asks first; without a display
            // the alert answers with its first button, "Cancel".
            d.move(viewX(320), viewY(170));
            d.click(viewX(320), viewY(170));
            std::this_thread::sleep_for(200ms);  // the engine takes it with its next frame
            d.pressKey(SDLK_n, KMOD_LCTRL);
            asked = d.waitForErr("Zorpwack New Game\nStart a new game? This one will be lost.\n");
            startsAfterAsking = countOf(d.out(), "CSound::start\n");

            clicks[0] = playToTheEnd(d, 1);
            if (clicks[0] < 0) {
                ADD_FAILURE() << "the first game did not end";
                d.abandon();
                return;
            }
            firstLeftCorpses = background(d) != clean;

            // After the end, a new game at once, its engine thread started as at start-up.
            d.move(viewX(320), viewY(170));
            d.pressKey(SDLK_n, KMOD_LCTRL);
            const auto deadline = std::chrono::steady_clock::now() + 20s;
            while (countOf(d.out(), "CSound::start\n") < 2 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(20ms);
            secondStartedClean = background(d) == clean;

            clicks[1] = playToTheEnd(d, 2);
            if (clicks[1] < 0) {
                ADD_FAILURE() << "the second game did not end";
                d.abandon();
                return;
            }
#ifdef ZW_E2E_WITH_ADDON
            // The hall of fame at any time, from the menu: both games in it.
            d.chooseMenuItem("Hall of Fame\u2026");
            fameShown = d.waitForErr("Zorpwack Hall of Fame\nHall of fame\n 1. ") && d.waitForErr("\n 2. ");
#endif
            d.finalKey(SDLK_q, KMOD_LCTRL);
        },
        240s);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(asked) << game.err;
    EXPECT_EQ(startsAfterAsking, 1u) << game.out;
    EXPECT_TRUE(firstLeftCorpses);
    EXPECT_TRUE(secondStartedClean);
    ASSERT_GE(clicks[1], 0) << game.out;

    // Both games' results handed over, in order.
    std::vector<int> shots;
    for (const std::vector<std::string>& result : allMatches(game.err, kResult)) {
        EXPECT_EQ(result[2], "200");
        shots.push_back(std::stoi(result[1]));
    }
    ASSERT_EQ(shots.size(), 2u) << game.err;
    for (int i = 0; i < 2; ++i) {
        EXPECT_GE(shots[size_t(i)], 1);
        EXPECT_LE(shots[size_t(i)], clicks[i]);
    }
    // The new game's engine thread started as the first did, with its own name.
    EXPECT_EQ(countOf(game.out, "CSound::start\n"), 2u) << game.out;

#ifdef ZW_E2E_WITH_ADDON
    EXPECT_EQ(countOf(game.out, "path for add on : /"), 2u) << game.out;
    EXPECT_NE(game.out.find("/zorpwack_addon/zorpwack_end\n"), std::string::npos) << game.out;
    // The second alert ranks both games.
    const size_t second = game.err.rfind("Hall of fame\n");
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(game.err.find(" 2. ", second), std::string::npos) << game.err;
    EXPECT_TRUE(fs::is_regular_file(fs::path(data) / "zorpwack" / "hall-of-fame"));
    EXPECT_TRUE(fameShown) << game.err;
    std::error_code ignored;
    fs::remove_all(data, ignored);
#else
    EXPECT_EQ(game.out.find("path for add on"), std::string::npos) << game.out;
#endif
    // After the end the game quits as usual, its engine thread long gone.
    std::string missing;
    EXPECT_TRUE(inOrder(game.out,
                        quitPass() + quitPass() + std::vector<std::string>{"CWinEcran::~CWinEcran -- destructor\n"},
                        &missing))
        << "missing " << missing << " in\n"
        << game.out;
}

}  // namespace
