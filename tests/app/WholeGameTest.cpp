// A whole game, run in this process and played to its end through synthetic
// input, then quit.
#include <SDL.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "GameHarness.h"

using namespace std::chrono_literals;

namespace {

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
