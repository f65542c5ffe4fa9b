/*
 * Checks how a window's factor and position are chosen from what was asked for, the usable screen
 * area and the borders around the window. It is pure arithmetic, so a table of cases covers it
 * without opening a window.
 */
#include <gtest/gtest.h>

#include "platform/present/WindowPlacement.h"

namespace {

using platform::WindowPlacement;

// The game's frame, 641 x 500, asked for at (100, 30).
TEST(WindowPlacement, TheWindowFitsTheUsableAreaWithItsFrameAndItsTopInSight)
{
    struct Case {
        const char* name;
        WindowPlacement::Area usable;
        WindowPlacement::Borders borders;
        int factor;  // asked for; 0 is the largest that fits
        int x, y;    // asked for
        int expectedFactor, expectedX, expectedY;
    };
    // At 1920 x 1080 factor 2 needs 1282 x 1000 and fits; factor 3 needs 1923 x 1500 and doesn't.
    // Asked for at x 800 it would end at 2082, so it is centred: (1920 - 1282) / 2 = 319. Under
    // the panel, y 30 leaves no room for the title bar of 37: of 1053 - 1037 = 16 spare rows half
    // go above, so y is 27 + 8 + 37 = 72.
    const Case cases[] = {
        {"1080p, largest", {0, 0, 1920, 1080}, {}, 0, 100, 30, 2, 100, 30},
        {"1080p, 3 lowered", {0, 0, 1920, 1080}, {}, 3, 100, 30, 2, 100, 30},
        {"1080p, 1 kept", {0, 0, 1920, 1080}, {}, 1, 100, 30, 1, 100, 30},
        {"4K, largest", {0, 0, 3840, 2160}, {}, 0, 100, 30, 4, 100, 30},
        {"4K, 16 lowered", {0, 0, 3840, 2160}, {}, 16, 100, 30, 4, 100, 30},
        {"too far right: centred across", {0, 0, 1920, 1080}, {}, 2, 800, 30, 2, 319, 30},
        {"under a top panel, with a title bar", {0, 27, 1920, 1053}, {37, 0, 0, 0}, 0, 100, 30, 2, 100, 72},
        {"right of a left panel", {48, 0, 1872, 1080}, {}, 1, 0, 0, 1, 663, 0},
        {"a title bar costs the factor", {0, 0, 1920, 1010}, {20, 1, 5, 1}, 2, 100, 5, 1, 100, 262},
        {"a screen too small: top-left in sight", {0, 0, 600, 400}, {}, 0, 100, 30, 1, 0, 0},
        {"too small, framed", {0, 0, 600, 400}, {20, 1, 5, 1}, 1, 100, 30, 1, 1, 20},
        {"unknown screen keeps what was asked", {}, {}, 3, 100, 30, 3, 100, 30},
        {"unknown screen, largest", {}, {}, 0, 100, 30, 1, 100, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowPlacement placed = WindowPlacement::Place(641, 500, c.factor, c.x, c.y, c.usable, c.borders);
        EXPECT_EQ(placed.factor, c.expectedFactor);
        EXPECT_EQ(placed.x, c.expectedX);
        EXPECT_EQ(placed.y, c.expectedY);
    }
}

}  // namespace
