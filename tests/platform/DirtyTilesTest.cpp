#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/picture/DirtyTiles.h"

using platform::DirtyTiles;

namespace {

// Which pixels the areas cover, one byte a pixel; fails on an area outside
// the picture or covering a pixel twice.
std::vector<uint8_t> covered(const DirtyTiles& tiles)
{
    std::vector<uint8_t> pixels(size_t(tiles.Width()) * size_t(tiles.Height()), 0);
    tiles.ForEachArea([&](const DirtyTiles::Area& a) {
        ASSERT_TRUE(a.left >= 0 && a.top >= 0 && a.left < a.right && a.top < a.bottom && a.right <= tiles.Width() &&
                    a.bottom <= tiles.Height())
            << a.left << "," << a.top << " " << a.right << "," << a.bottom;
        for (int y = a.top; y < a.bottom; ++y)
            for (int x = a.left; x < a.right; ++x)
                EXPECT_EQ(pixels[size_t(y) * size_t(tiles.Width()) + size_t(x)]++, 0) << x << "," << y;
    });
    return pixels;
}

}  // namespace

TEST(DirtyTiles, AreasCoverWhatChangedInsideThePictureOnceAndLittleElse)
{
    struct Case {
        int left, top, width, height;
        int coveredLeft, coveredTop, coveredRight, coveredBottom;  // what must be covered
    } cases[] = {
        {0, 0, 1, 1, 0, 0, 1, 1},                       // the first pixel
        {40, 20, 32, 32, 40, 20, 72, 52},               // a sprite inside
        {-10, -5, 20, 10, 0, 0, 10, 5},                 // over the top-left corner
        {95, 45, 30, 30, 95, 45, 100, 50},              // over the bottom-right corner, off the tiles' grid
        {200, 10, 5, 5, 0, 0, 0, 0},                    // wholly outside
        {10, 10, 0, 5, 0, 0, 0, 0},                     // empty
        {-2147483000, 0, 2147483600, 1, 0, 0, 100, 1},  // far-off left edge: no wrap round
    };
    for (const Case& c : cases) {
        DirtyTiles tiles(100, 50);
        tiles.Include(c.left, c.top, c.width, c.height);
        const bool none = c.coveredRight == 0;
        EXPECT_EQ(tiles.IsEmpty(), none) << c.left << "," << c.top;
        const std::vector<uint8_t> pixels = covered(tiles);
        size_t count = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x) {
                const bool must = x >= c.coveredLeft && x < c.coveredRight && y >= c.coveredTop && y < c.coveredBottom;
                if (must) {
                    ASSERT_EQ(pixels[size_t(y) * 100 + size_t(x)], 1) << x << "," << y;
                }
                count += pixels[size_t(y) * 100 + size_t(x)];
            }
        // Whole tiles at most: one tile's width and height beyond each side.
        const size_t room = none ? 0
                                 : size_t(c.coveredRight - c.coveredLeft + 2 * DirtyTiles::kTileWidth) *
                                       size_t(c.coveredBottom - c.coveredTop + 2 * DirtyTiles::kTileHeight);
        EXPECT_LE(count, room) << c.left << "," << c.top;
    }
}

TEST(DirtyTiles, EverythingAndEmptyAndMergedRecords)
{
    DirtyTiles tiles(100, 50), other(100, 50);
    EXPECT_TRUE(tiles.IsEmpty());
    EXPECT_TRUE(covered(tiles) == std::vector<uint8_t>(5000, 0));

    tiles.Include(0, 0, 4, 4);
    other.Include(90, 40, 10, 10);
    tiles.Include(other);
    const std::vector<uint8_t> both = covered(tiles);
    EXPECT_EQ(both[0], 1);
    EXPECT_EQ(both[49 * 100 + 99], 1);
    EXPECT_EQ(both[25 * 100 + 50], 0);

    other.IncludeEverything();
    tiles.Include(other);
    EXPECT_TRUE(tiles.IsEverything());
    EXPECT_TRUE(covered(tiles) == std::vector<uint8_t>(5000, 1));

    tiles.MakeEmpty();
    EXPECT_TRUE(tiles.IsEmpty());
    EXPECT_FALSE(tiles.IsEverything());
    EXPECT_TRUE(covered(tiles) == std::vector<uint8_t>(5000, 0));
}

TEST(DirtyTiles, SomethingMovedIsOneArea)
{
    // A sprite's old and new places, off the tiles' grid: one block of tiles.
    DirtyTiles tiles(320, 200);
    tiles.Include(37, 21, 30, 30);
    tiles.Include(39, 22, 30, 30);
    std::vector<DirtyTiles::Area> listed;
    tiles.ForEachArea([&](const DirtyTiles::Area& a) { listed.push_back(a); });
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(listed[0].left == 32 && listed[0].top == 16 && listed[0].right == 80 && listed[0].bottom == 56)
        << listed[0].left << "," << listed[0].top << " " << listed[0].right << "," << listed[0].bottom;
}

TEST(DirtyTiles, EachRunOfChangedTilesIsOneAreaWithTheSameRunsUnderIt)
{
    // A playfield's width: most of each row is passed over many tiles at a
    // time, so runs must be found after long gaps, at the row's ends and
    // one tile apart; a run goes on down while the rows under it have the
    // very same run, and no further. Patterns of changed tiles from a fixed
    // generator, some with rows repeated.
    constexpr int kColumns = 80, kRows = 6;
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int pattern = 0; pattern < 300; ++pattern) {
        DirtyTiles tiles(kColumns * DirtyTiles::kTileWidth, kRows * DirtyTiles::kTileHeight);
        bool changed[kRows][kColumns] = {};
        // Sparse rows (gaps of many tiles), dense ones, and the two ends.
        const uint32_t oneIn = pattern % 3 == 0 ? 2 : pattern % 3 == 1 ? 12 : 40;
        for (int row = 0; row < kRows; ++row) {
            const bool repeated = row > 0 && pattern % 4 != 0 && next() % 2 == 0;
            for (int column = 0; column < kColumns; ++column) {
                const bool on = repeated ? changed[row - 1][column]
                                         : next() % oneIn == 0 ||
                                               (pattern == 1 && (column == 0 || column == kColumns - 1));
                if (on) {
                    changed[row][column] = true;
                    tiles.Include(column * DirtyTiles::kTileWidth, row * DirtyTiles::kTileHeight, 1, 1);
                }
            }
        }
        // Each row's runs, as (first, end) columns.
        std::vector<std::pair<int, int>> runs[kRows];
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
                if (changed[row][column] && (column == 0 || !changed[row][column - 1])) {
                    int end = column;
                    while (end < kColumns && changed[row][end])
                        ++end;
                    runs[row].push_back({column, end});
                }
        auto has = [&](int row, std::pair<int, int> run) {
            return std::find(runs[row].begin(), runs[row].end(), run) != runs[row].end();
        };
        std::vector<DirtyTiles::Area> expected, listed;
        for (int row = 0; row < kRows; ++row)
            for (const auto& run : runs[row]) {
                if (row > 0 && has(row - 1, run))
                    continue;
                int endRow = row + 1;
                while (endRow < kRows && has(endRow, run))
                    ++endRow;
                expected.push_back({run.first * DirtyTiles::kTileWidth, row * DirtyTiles::kTileHeight,
                                    run.second * DirtyTiles::kTileWidth, endRow * DirtyTiles::kTileHeight});
            }
        tiles.ForEachArea([&](const DirtyTiles::Area& a) { listed.push_back(a); });
        ASSERT_EQ(listed.size(), expected.size()) << "pattern " << pattern;
        for (size_t i = 0; i < listed.size(); ++i)
            EXPECT_TRUE(listed[i].left == expected[i].left && listed[i].top == expected[i].top &&
                        listed[i].right == expected[i].right && listed[i].bottom == expected[i].bottom)
                << "pattern " << pattern << ", area " << i << ": " << listed[i].left << "," << listed[i].top << " "
                << listed[i].right << "," << listed[i].bottom;
    }
}
