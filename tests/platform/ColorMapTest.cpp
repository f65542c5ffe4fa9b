/*
 * Checks the lookup from an RGB colour to an index of the screen's 8-bit map. Colours of the map
 * must return their own index, and other colours the nearest entry by a weighted distance. The
 * transparent index must never come out of a lookup. The last test recomputes the answers by
 * searching the whole map, so it fixes both the distance formula and how ties are settled.
 */
#include <gtest/gtest.h>

#include "platform/picture/ColorMap.h"

using platform::ColorMap;

TEST(ColorMap, EveryColourOfTheMapComesBackAsItself)
{
    const ColorMap& map = ColorMap::screen();
    // Stops at 254 to leave out the transparent index.
    for (int i = 0; i < 255; ++i) {
        const auto& c = map.colorForIndex(uint8_t(i));
        const uint8_t found = map.indexForColor(c);
        // Equal colours may share a slot; the colour itself must survive.
        const auto& back = map.colorForIndex(found);
        // Stricter than returning an equal colour: if two of these entries were the same colour,
        // one of them would fail here.
        EXPECT_EQ(found, i) << "index " << i;
        EXPECT_EQ(back.red, c.red);
        EXPECT_EQ(back.green, c.green);
        EXPECT_EQ(back.blue, c.blue);
    }
}

TEST(ColorMap, BlackIsZeroAndTransparentIsNeverChosen)
{
    const ColorMap& map = ColorMap::screen();
    EXPECT_EQ(map.indexForColor(0, 0, 0), 0);
    EXPECT_EQ(map.indexForColor(255, 255, 255), 215);
    // Steps of 5 include both 0 and 255, giving 52 values a channel and 140,608 colours.
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; b += 5)
                ASSERT_NE(map.indexForColor(uint8_t(r), uint8_t(g), uint8_t(b)), platform::kTransparent8Bit);
}

TEST(ColorMap, OffMapColoursGoToANearNeighbour)
{
    const ColorMap& map = ColorMap::screen();
    struct Case {
        uint8_t r, g, b;
        int maxError;  // per channel
    } cases[] = {{250, 5, 5, 10}, {30, 200, 90, 30}, {128, 128, 128, 8}, {200, 150, 100, 30}, {7, 7, 9, 8}};
    for (const Case& c : cases) {
        const auto& got = map.colorForIndex(map.indexForColor(c.r, c.g, c.b));
        EXPECT_LE(std::abs(got.red - c.r), c.maxError);
        EXPECT_LE(std::abs(got.green - c.g), c.maxError);
        EXPECT_LE(std::abs(got.blue - c.b), c.maxError);
    }
}

TEST(ColorMap, OffMapColoursGetTheNearestOfAllTheMapsColours)
{
    // Each cell of 8 x 8 x 8 values maps as its middle does; the answer must
    // be what a search of the whole map gives, the first of equals winning.
    const ColorMap& map = ColorMap::screen();
    // The middles are 4, 12, ... 252, which makes 32 a channel and 32,768 cells.
    for (int r = 4; r < 256; r += 8)
        for (int g = 4; g < 256; g += 8)
            for (int b = 4; b < 256; b += 8) {
                int best = 0, bestDistance = 1 << 30;
                for (int i = 0; i < 255; ++i) {
                    const auto& c = map.colorForIndex(uint8_t(i));
                    const int dr = c.red - r, dg = c.green - g, db = c.blue - b;
                    // Green counts most: being off by 10 costs 400 in green, 300 in blue and 200
                    // in red. The largest possible sum is 9 * 255 * 255 = 585,225, well below the
                    // starting 1 << 30.
                    const int distance = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
                    // The strict comparison keeps the lowest index when two entries are equally
                    // near; the lookup must settle ties the same way.
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        best = i;
                    }
                }
                ASSERT_EQ(map.indexForColor(uint8_t(r), uint8_t(g), uint8_t(b)), best) << r << " " << g << " " << b;
            }
}
