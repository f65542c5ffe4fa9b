// The generated pictures against what the game's loader relies on.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Pictures.h"
#include "platform/picture/ColorMap.h"
#include "support/TempFolder.h"
#include "support/TestSupport.h"
#include "video/SpriteTable.h"

namespace fs = std::filesystem;

namespace {

// Generates the pictures twice into a temporary folder, decodes the first set with giflib into
// plain arrays of colour indices, and checks those indices against the sprite layout and the
// screen colour map. The suite set-up must run first: it fills the static pictures, which the
// tests then read without changing. Sprite rectangles are worked out at compile time from the cell
// table, so the checks follow the table when it changes. Most tests compare raw indices; those on
// the ground's patches and seams go through the picture's own table to real colours.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<platform::rgb_color> table;  // the global colour table
    std::vector<uint8_t> pixels;
    bool transparencyExtension = false;

    // Rows are stored one after another with no range check: in a picture 640 wide, (638, 0) is
    // element 638 and (0, 1) is element 640. Callers must keep x below width and y below height.
    uint8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// Failures are recorded with EXPECT, since ASSERT cannot return from a function that yields a
// value. A file that will not open gives an empty 0 x 0 Picture, so a caller has to check the size
// before indexing.
Picture decode(const fs::path& path)
{
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    EXPECT_NE(gif, nullptr) << path << ": " << GifErrorString(error);
    Picture p;
    if (!gif)
        return p;
    EXPECT_EQ(DGifSlurp(gif), GIF_OK) << path;
    EXPECT_GE(gif->ImageCount, 1) << path;
    // The checks above do not stop the function, so this guard keeps SavedImages[0] from being
    // read when there is no image.
    if (gif->ImageCount >= 1) {
        const SavedImage& image = gif->SavedImages[0];
        // The size is that of the GIF's logical screen; the image must fill it exactly, because
        // the copy below takes width x height bytes from the image's raster.
        p.width = gif->SWidth;
        p.height = gif->SHeight;
        EXPECT_EQ(image.ImageDesc.Width, p.width);
        EXPECT_EQ(image.ImageDesc.Height, p.height);
        EXPECT_FALSE(image.ImageDesc.Interlace);
        p.pixels.assign(image.RasterBits, image.RasterBits + size_t(p.width) * p.height);
        if (gif->SColorMap)
            for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
                const GifColorType& c = gif->SColorMap->Colors[i];
                p.table.push_back({c.Red, c.Green, c.Blue, 255});
            }
        // Looks for a graphics control block, the GIF89a extension that can name a transparent
        // index. Its mere presence sets the flag, whatever the block holds.
        for (int i = 0; i < image.ExtensionBlockCount; ++i)
            if (image.ExtensionBlocks[i].Function == GRAPHICS_EXT_FUNC_CODE)
                p.transparencyExtension = true;
    }
    // Closing frees the raster and colour table giflib allocated, so everything kept has been
    // copied into p by now.
    DGifCloseFile(gif, &error);
    return p;
}

struct Rect {
    int x, y, w, h;  // in pixels of the sheet
};

// The sheet's sprites in the order the game cuts them, in pixels.
constexpr std::array<Rect, kNbSheetSprites> sheetSprites()
{
    std::array<Rect, kNbSheetSprites> sprites{};
    for (uint32_t s = 0; s < kNbSheetSprites; ++s) {
        const SpriteCell& c = kSheetCells[s];
        sprites[s] = {kSpriteCellSize * c.x, kSpriteCellSize * c.y, kSpriteCellSize * c.w, kSpriteCellSize * c.h};
    }
    return sprites;
}
constexpr std::array<Rect, kNbSheetSprites> kSprites = sheetSprites();

bool inAnySprite(int x, int y)
{
    // Right and bottom edges are exclusive: a sprite at x = 0 and 32 wide covers 0 to 31, and 32
    // belongs to its neighbour.
    for (const Rect& r : kSprites)
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h)
            return true;
    return false;
}

// Perceived brightness of a colour, for comparing neighbouring pixels.
int luma(const platform::rgb_color& c) { return (2 * c.red + 5 * c.green + c.blue) / 8; }

class PicturesTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The two folders come from separate calls with
    // nothing else changed, which is what lets a later test compare them byte for byte.
    static void SetUpTestSuite()
    {
        sTemp.emplace("zw_art");
        sFolder = sTemp->path();
        ASSERT_TRUE(writePictures((sFolder / "first").string()));
        ASSERT_TRUE(writePictures((sFolder / "second").string()));
        sSheet = decode(sFolder / "first" / "tvk4_zorpwack.gif");
        sGround = decode(sFolder / "first" / "marbo_zorpfond.gif");
        sNight = decode(sFolder / "first" / "marbo_zorpwack.gif");
    }
    static void TearDownTestSuite() { sTemp.reset(); }

    // Optional so that the folder object is made in the set-up and ended in the tear-down, rather
    // than living from program start to exit.
    static inline std::optional<TempFolder> sTemp;
    static inline fs::path sFolder;
    static inline Picture sSheet;
    static inline Picture sGround;
    static inline Picture sNight;
};

// Share of the pixels of sprite a that differ in sprite b moved by (dx, dy).
double changed(const Picture& sheet, const Rect& a, const Rect& b, int dx = 0, int dy = 0)
{
    // This pixel lies outside the sprites and stands for the empty colour throughout;
    // KeyColourIsReservedAndOnlyMarksEmptyPixels checks its value.
    const uint8_t key = sheet.at(638, 0);
    int differ = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const int bx = x + dx, by = y + dy;
            // A shifted position that leaves b counts as empty instead of reading the neighbouring
            // sprite. With dx = 1 and a width of 32, x = 31 gives bx = 32, which is outside.
            const bool inside = bx >= 0 && by >= 0 && bx < b.w && by < b.h;
            differ += sheet.at(a.x + x, a.y + y) != (inside ? sheet.at(b.x + bx, b.y + by) : key);
        }
    return double(differ) / (a.w * a.h);
}

TEST_F(PicturesTest, BothFilesAreFullSizeGif89aWithTheScreenMapAsTheirTable)
{
    const auto& map = platform::ColorMap::screen().colors();
    for (const char* name : {"tvk4_zorpwack.gif", "marbo_zorpwack.gif", "marbo_zorpfond.gif"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readFile(sFolder / "first" / name).substr(0, 6), "GIF89a");
        const Picture p = decode(sFolder / "first" / name);
        EXPECT_EQ(p.width, 640);
        EXPECT_EQ(p.height, 480);
        EXPECT_FALSE(p.transparencyExtension);
        // Must stop the test on failure, as the loop below indexes 256 entries.
        ASSERT_EQ(p.table.size(), 256u);
        for (int i = 0; i < 256; ++i) {
            EXPECT_EQ(p.table[i].red, map[i].red) << i;
            EXPECT_EQ(p.table[i].green, map[i].green) << i;
            EXPECT_EQ(p.table[i].blue, map[i].blue) << i;
        }
    }
}

TEST_F(PicturesTest, GeneratingTwiceGivesTheSameBytes)
{
    for (const char* name : {"tvk4_zorpwack.gif", "marbo_zorpwack.gif", "marbo_zorpfond.gif"})
        EXPECT_EQ(readBytes(sFolder / "first" / name), readBytes(sFolder / "second" / name)) << name;
}

TEST_F(PicturesTest, KeyColourIsReservedAndOnlyMarksEmptyPixels)
{
    ASSERT_EQ(sSheet.pixels.size(), 640u * 480u);
    const uint8_t key = sSheet.at(638, 0);
    // The reserved index is one the screen map never hands out, so no drawn
    // colour can share it.
    EXPECT_EQ(key, platform::kTransparent8Bit);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // Inside a sprite both drawn and empty pixels are allowed, so only the space between
            // sprites is held to the key.
            if (!inAnySprite(x, y)) {
                ASSERT_EQ(sSheet.at(x, y), key) << "stray pixel outside the sprites at " << x << "," << y;
            }
        }
}

TEST_F(PicturesTest, SecondSheetKeepsTheLayoutInItsOwnLook)
{
    ASSERT_EQ(sNight.pixels.size(), sSheet.pixels.size());
    const uint8_t key = sSheet.at(638, 0);
    EXPECT_EQ(sNight.at(638, 0), key);
    size_t drawn = 0, recoloured = 0;
    for (size_t i = 0; i < sSheet.pixels.size(); ++i) {
        // The same shapes on the same grid: empty exactly where the first is.
        ASSERT_EQ(sNight.pixels[i] == key, sSheet.pixels[i] == key) << "pixel " << i;
        if (sSheet.pixels[i] != key) {
            ++drawn;
            recoloured += sNight.pixels[i] != sSheet.pixels[i];
        }
    }
    // Only drawn pixels count, so the empty area cannot dilute the share: of 1000 drawn, at least
    // 601 must have another index. With nothing drawn the division gives NaN and the check fails.
    EXPECT_GT(double(recoloured) / double(drawn), 0.6);
    // The second sheet needs the same two score boxes: relative to the panel, x runs from 432 to
    // 527 and y from 16 to 47, then from 80 to 111.
    const Rect& panel = kSprites[kSpritePanel];
    for (const int boxY : {16, 80})
        for (int y = boxY; y < boxY + 32; ++y)
            for (int x = 432; x < 432 + 96; ++x)
                ASSERT_EQ(sNight.at(panel.x + x, panel.y + y), 6) << x << "," << y;
}

TEST_F(PicturesTest, PairedFramesDifferByASmallShift)
{
    // The game swaps each pair every frame: a small change reads as motion,
    // a large one as a strobe.
    struct Pair {
        // Index of the pair's first sprite; its partner is the next one in the sheet.
        int first;
        const char* what;
    };
    for (const Pair& p : {Pair{2, "walking right"}, Pair{4, "walking up"}, Pair{6, "walking left"},
                          Pair{8, "walking down"}, Pair{10, "electrocuted"}}) {
        // Different frames, yet one pixel of shift brings them close together.
        const Rect& a = kSprites[p.first];
        const Rect& b = kSprites[p.first + 1];
        // 1 is the largest share changed() can return, so the first shift tried can only keep or
        // lower it.
        double closest = 1;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                closest = std::min(closest, changed(sSheet, a, b, dx, dy));
        // For a 32 x 32 frame, 1024 pixels, this asks for at least 21 differing pixels in place,
        // while the best of the nine shifts may leave at most 153.
        EXPECT_GT(changed(sSheet, a, b), 0.02) << p.what;
        EXPECT_LT(closest, 0.15) << p.what;
    }
}

TEST_F(PicturesTest, SpritePixelsSurviveTheGamesColourConversion)
{
    const auto& map = platform::ColorMap::screen();
    const uint8_t key = sSheet.at(638, 0);
    for (int s = 0; s < int(std::size(kSprites)); ++s) {
        SCOPED_TRACE("sprite " + std::to_string(s));
        const Rect& r = kSprites[s];
        bool visible = false;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const uint8_t p = sSheet.at(x, y);
                // Empty pixels are left out because the key is an index the map does not hand out,
                // so it could not map back to itself.
                if (p == key)
                    continue;
                visible = true;
                // 0 would come out as another colour; anything else must map to itself.
                ASSERT_NE(p, 0) << x << "," << y;
                // Goes from index to colour and back. Two indices sharing one colour would fail
                // here for whichever of them the map does not return.
                ASSERT_EQ(map.indexForColor(sSheet.table[p].red, sSheet.table[p].green, sSheet.table[p].blue), p)
                    << x << "," << y;
            }
        // A wholly empty sprite would skip every check in the loop, so it has to be caught
        // separately.
        EXPECT_TRUE(visible);
        // The game blanks these two pixels of every sprite.
        EXPECT_EQ(sSheet.at(r.x, r.y), key);
        EXPECT_EQ(sSheet.at(r.x, r.y + 1), key);
    }
}

TEST_F(PicturesTest, SmallSpritesStayInsideTheirCell)
{
    // A drawing that touches the cell's border has been cut off.
    const uint8_t key = sSheet.at(638, 0);
    for (int s = 0; s < int(std::size(kSprites)); ++s) {
        const Rect& r = kSprites[s];
        if (r.w != 32)
            continue;
        // Walks the four edges together, corners twice. Row 31 is taken as the last one, so a
        // sprite 32 wide is expected to be 32 high.
        for (int i = 0; i < 32; ++i) {
            EXPECT_EQ(sSheet.at(r.x + i, r.y), key) << "sprite " << s;
            EXPECT_EQ(sSheet.at(r.x + i, r.y + 31), key) << "sprite " << s;
            EXPECT_EQ(sSheet.at(r.x, r.y + i), key) << "sprite " << s;
            EXPECT_EQ(sSheet.at(r.x + 31, r.y + i), key) << "sprite " << s;
        }
    }
}

TEST_F(PicturesTest, PointerMarkIsCentredOnItsHotSpot)
{
    const Rect& r = kSprites[kSpriteFireMark];
    const uint8_t key = sSheet.at(638, 0);
    // The bounds start inverted so that the first drawn pixel sets all four. An empty sprite would
    // leave 32 and -1, whose sum of 31 fails the checks below.
    int left = 32, right = -1, top = 32, bottom = -1;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (sSheet.at(r.x + x, r.y + y) != key) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_NE(sSheet.at(r.x + 16, r.y + 16), key);
    // A sum of 32 puts the middle at 16, the hot spot: a mark from 10 to 22 passes, one from 10 to
    // 21 does not.
    EXPECT_EQ(left + right, 32);
    EXPECT_EQ(top + bottom, 32);
}

TEST_F(PicturesTest, ChosenIconsDifferFromTheirPlainOnes)
{
    for (int slot = 0; slot < 7; ++slot) {
        const Rect& plain = kSprites[kSpriteIcon + slot];
        const Rect& chosen = kSprites[kSpriteIconChosen + slot];
        bool differs = false;
        // Both loops must stop at the first difference, because differs is overwritten for each
        // pixel and a later equal one would clear it.
        for (int y = 0; y < 64 && !differs; ++y)
            for (int x = 0; x < 64 && !differs; ++x)
                differs = sSheet.at(plain.x + x, plain.y + y) != sSheet.at(chosen.x + x, chosen.y + y);
        EXPECT_TRUE(differs) << "slot " << slot;
    }
}

TEST_F(PicturesTest, PanelScoreBoxesAreFilledWithTheDigitsBackground)
{
    // The game draws the numbers on colour 6 in these two 96 x 32 boxes.
    const Rect& panel = kSprites[kSpritePanel];
    for (const int boxY : {16, 80})
        for (int y = boxY; y < boxY + 32; ++y)
            for (int x = 432; x < 432 + 96; ++x)
                ASSERT_EQ(sSheet.at(panel.x + x, panel.y + y), 6) << x << "," << y;
}

TEST_F(PicturesTest, GroundAvoidsTheValuesTheGameRewrites)
{
    ASSERT_EQ(sGround.pixels.size(), 640u * 480u);
    for (size_t i = 0; i < sGround.pixels.size(); ++i) {
        ASSERT_NE(sGround.pixels[i], 63) << "pixel " << i;
        ASSERT_NE(sGround.pixels[i], 255) << "pixel " << i;
    }
}

TEST_F(PicturesTest, GroundHasNoLandmarkToSpotItsRepeats)
{
    // The largest worn patch, counted over the wrapping picture, stays small.
    const auto isGrass = [&](size_t i) {
        // Grass is any colour with more green than red; all other pixels count as worn.
        const auto& c = sGround.table[sGround.pixels[i]];
        return c.green > c.red;
    };
    std::vector<bool> seen(sGround.pixels.size());
    size_t largest = 0;
    for (size_t start = 0; start < seen.size(); ++start) {
        if (seen[start] || isGrass(start))
            continue;
        size_t size = 0;
        // A flood fill with its own stack rather than recursion, since a patch may run to
        // thousands of pixels.
        std::vector<size_t> todo{start};
        seen[start] = true;
        while (!todo.empty()) {
            const size_t i = todo.back();
            todo.pop_back();
            ++size;
            const int x = int(i % 640), y = int(i / 640);
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                // Adding the size before the remainder keeps the value from going negative: row 0
                // moved by -1 gives 479, and column 639 moved by 1 gives 0. Patches that cross an
                // edge are thus counted whole.
                const size_t j = size_t((y + dy + 480) % 480) * 640 + size_t((x + dx + 640) % 640);
                if (!seen[j] && !isGrass(j)) {
                    // Marked when pushed, not when popped; otherwise a pixel reached from two
                    // neighbours would be queued and counted twice.
                    seen[j] = true;
                    todo.push_back(j);
                }
            }
        }
        largest = std::max(largest, size);
    }
    // The limit is one percent of the picture, 3072 pixels, so the largest patch may have 3071.
    EXPECT_LT(largest, 640u * 480u / 100) << largest;
}

TEST_F(PicturesTest, GroundTilesWithoutVisibleSeams)
{
    // Across the wrap the picture must change no more than between any two
    // neighbouring rows or columns inside it.
    ASSERT_EQ(sGround.pixels.size(), 640u * 480u);
    auto step = [&](int x0, int y0, int x1, int y1) {
        return std::abs(luma(sGround.table[sGround.at(x0, y0)]) - luma(sGround.table[sGround.at(x1, y1)]));
    };
    // Each row adds its average inner step to inside and its single wrapping step to seam, so
    // after 480 rows the two sums are comparable. With an average inner step of 2, inside is 960
    // and seam must stay below 1248.
    double inside = 0, seam = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 639; ++x)
            inside += step(x, y, x + 1, y) / 639.0;
        seam += step(639, y, 0, y);
    }
    EXPECT_LT(seam, inside * 1.3) << "left and right edges";
    // Both sums start again for the vertical direction, where each column has 479 inner steps and
    // one across the wrap.
    inside = seam = 0;
    for (int x = 0; x < 640; ++x) {
        for (int y = 0; y < 479; ++y)
            inside += step(x, y, x, y + 1) / 479.0;
        seam += step(x, 479, x, 0);
    }
    EXPECT_LT(seam, inside * 1.3) << "top and bottom edges";
}

}  // namespace
