/*
 * Generated GIF sheets and backgrounds are loaded through the video object, and every cut sprite
 * is compared with values worked out here from the raw pixels. The pixel and palette formulas give
 * the input, and expectedSprite turns a raw sheet entry into the screen index that the loader
 * should store. The fixture keeps the last written pixels in memory, so a test must write its
 * files before it loads and compares. Most of the cases in the loops use a new video object, so
 * that sprite counts start afresh. The failure cases also check how many sprites remain after a
 * load stops.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "GifFiles.h"
#include "TestVideo.h"
#include "platform/picture/ColorMap.h"
#include "support/TempFolder.h"
#include "video/SpriteTable.h"

using platform::ColorMap;
using platform::rgb_color;

namespace {

// screenOf(200) is 1403 % 255 = 128, so this entry has an ordinary colour of its own. A 0 in its
// place can therefore only come from the key rule, not from the colour conversion.
constexpr uint8_t kKey = 200;
// 36 x 7 + 3 = 255, and 255 % 255 = 0. Changing the formula in screenOf means working this entry
// out again.
constexpr uint8_t kBlack = 36;         // sheet entry whose colour is the screen's index 0
// Lies above the 1..250 that the background pattern produces, so only planted pixels carry it.
constexpr uint8_t kBgTransparent = 254;  // background entry declared transparent

// Sheet entry p has the colour of screen index screenOf(p); 7 is prime to 255,
// so every screen colour but one appears once.
uint8_t screenOf(int p) { return static_cast<uint8_t>((p * 7 + 3) % 255); }

// The key value is stepped aside, for example (0, 40) gives 200 and becomes 201. Every key pixel
// in a sheet is thus one that writeSheet planted on purpose.
uint8_t sheetPixel(int x, int y)
{
    uint8_t v = static_cast<uint8_t>((x * 3 + y * 5) % 256);
    return v == kKey ? v + 1 : v;
}

// What the loader must make of a raw sheet pixel (pixels (0, 0) and (0, 1) aside).
uint8_t expectedSprite(uint8_t raw)
{
    if (raw == kKey)
        return 0;
    // Index 0 means transparent in a sprite, so a visible black has to move to index 1. Raw 36
    // gives 1, while raw 1 gives 10 and stays 10.
    return screenOf(raw) == 0 ? 1 : screenOf(raw);
}

std::vector<rgb_color> sheetPalette()
{
    std::vector<rgb_color> palette(256);
    // Entries 0 and 255 both get screen colour 3, because 255 x 7 is a multiple of 255. The sheet
    // palette therefore holds one colour twice.
    for (int p = 0; p < 256; ++p)
        palette[p] = ColorMap::screen().colorForIndex(screenOf(p));
    return palette;
}

std::vector<rgb_color> identityPalette()
{
    std::vector<rgb_color> palette(256);
    // Stops before entry 255, which keeps the vector's initial value. No pixel that
    // writeBackground sets by itself uses that entry.
    for (int p = 0; p < 255; ++p)
        palette[p] = ColorMap::screen().colorForIndex(p);
    return palette;
}

// An image folder with a generated sheet and background.
class SpriteSheetTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
    // folder to write to.
    void SetUp() override { ASSERT_FALSE(folder.path().empty()); }

    std::string file(const char* name) const { return folder.path() + "/" + name; }

    // A sheet of width x height with the key colour at (638, 0) and a few
    // pixels planted in sprite 2's cell (64..95, 0..31).
    void writeSheet(int width = 640, int height = 480)
    {
        sheet.assign(size_t(width) * height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                sheet[size_t(y) * width + x] = sheetPixel(x, y);
        // Set by position in the data, not by x and y: at width 640 this is (638, 0), but at width
        // 600 it is (38, 1). That suits a loader that takes the pixels as rows of 640.
        sheet[638] = kKey;
        if (width == 640) {
            // Sprite 2 starts at x = 64, so columns 70 to 73 of the sheet are columns 6 to 9 of
            // the sprite, in row 5.
            sheet[5 * 640 + 70] = kKey;
            sheet[5 * 640 + 71] = kBlack;
            sheet[5 * 640 + 72] = 255;
            sheet[5 * 640 + 73] = 1;
        }
        ASSERT_TRUE(writeGif(file("tvk4_zorpwack.gif"), width, height, sheetPalette(), sheet));
    }

    // A background of width x height: values 1..250 with 63 and the
    // transparent entry planted, and `topLeft` in its first pixel.
    void writeBackground(int width = 640, int height = 480, uint8_t topLeft = 5)
    {
        background.assign(size_t(width) * height, 0);
        for (size_t i = 0; i < background.size(); ++i)
            background[i] = static_cast<uint8_t>(i % 250 + 1);
        // The planted values overwrite the pattern and have to come after the loop. Tests that
        // compare with the pattern must leave these positions out.
        background[0] = topLeft;
        background[1] = kBgTransparent;
        background[2] = 63;
        background[3] = 0;
        background[640 * 480 - 1] = kBgTransparent;
        ASSERT_TRUE(writeGif(file("marbo_zorpfond.gif"), width, height, identityPalette(), background,
                             kBgTransparent));
    }

    // Expects the files to be written already. The second sheet is named in every load but need
    // not exist, and most tests run without it.
    bool load(std::string* output = nullptr)
    {
        // EXPECT rather than ASSERT, since ASSERT macros can't be used in a function that returns
        // a value.
        EXPECT_TRUE(video.openImageFolder(folder.path()));
        testing::internal::CaptureStdout();
        const bool ok = video.loadSprite("tvk4_zorpwack.gif", "marbo_zorpwack.gif", "marbo_zorpfond.gif");
        // GoogleTest allows one capture of stdout at a time, so this one has to end before another
        // test or case begins its own.
        const std::string out = testing::internal::GetCapturedStdout();
        if (output != nullptr)
            *output = out;
        return ok;
    }

    TempFolder folder;
    // Raw palette entries of the last sheet written, row after row, before any conversion. The
    // expected sprite pixels are derived from these.
    std::vector<uint8_t> sheet;
    std::vector<uint8_t> background;
    TestVideo video;
};

TEST_F(SpriteSheetTest, CutsEverySpriteOfTheTableInScreenColours)
{
    writeSheet();
    writeBackground();
    std::string out;
    ASSERT_TRUE(load(&out));
    // The second sheet is traced although there is no such file here: the line tells of the
    // attempt, not of its success.
    EXPECT_EQ(out, "loadSprite \"tvk4_zorpwack.gif\"\nloadSprite \"marbo_zorpwack.gif\"\n"
                   "loadSprite \"marbo_zorpfond.gif\"\n");
    EXPECT_EQ(video.mKeyColor, kKey);
    // 37 sprites cut from the sheet, then the background at 37 and the full background at 38.
    ASSERT_EQ(video.mNbSprites, 39u);
    EXPECT_EQ(video.mMaxSprites, 50);
    EXPECT_EQ(video.mFondIndex, 37u);
    EXPECT_EQ(video.mFullFondIndex, 38u);

    for (int n = 0; n < 37; ++n) {
        SCOPED_TRACE(testing::Message() << "sprite " << n);
        const SbSprite& s = video.sprite(n);
        const SpriteCell& c = kSheetCells[n];
        // The cell table counts in squares of 32 pixels, for position as well as size.
        ASSERT_EQ(s.mWidth, 32 * c.w);
        ASSERT_EQ(s.mHeight, 32 * c.h);
        ASSERT_NE(s.mImage[0], nullptr);
        // Slot 1 belongs to the second sheet, which this test doesn't write.
        EXPECT_EQ(s.mImage[1], nullptr);
        for (int j = 0; j < s.mHeight; ++j)
            for (int i = 0; i < s.mWidth; ++i) {
                const uint8_t raw = sheet[size_t(32 * c.y + j) * 640 + 32 * c.x + i];
                // The first pixel of the first two rows is transparent whatever the sheet holds
                // there, so this rule comes before the colour rule.
                const uint8_t expected = (i == 0 && j < 2) ? 0 : expectedSprite(raw);
                ASSERT_EQ(s.mImage[0][j * s.mWidth + i], expected) << i << "," << j;
            }
    }
    // The table has room for 50, and the entries after the last sprite must stay without an image.
    for (int n = 39; n < 50; ++n)
        EXPECT_EQ(video.sprite(n).mImage[0], nullptr);
}

TEST_F(SpriteSheetTest, KeyColourBlackAndPaletteEndsConvertAsTheScreenSeesThem)
{
    writeSheet();
    writeBackground();
    ASSERT_TRUE(load());
    const uint8_t* zorp = video.sprite(2).mImage[0];  // cell (2, 0)
    EXPECT_EQ(zorp[5 * 32 + 6], 0);                   // key colour, although its entry has a colour
    EXPECT_EQ(zorp[5 * 32 + 7], 1);                   // black stays visible
    // Entry 255 is the last of the palette and converts to 3, entry 1 to 10. An error at either
    // end of the palette would show here.
    EXPECT_EQ(zorp[5 * 32 + 8], screenOf(255));
    EXPECT_EQ(zorp[5 * 32 + 9], screenOf(1));
    const rgb_color last = ColorMap::screen().colorForIndex(screenOf(255));
    // Three bytes for each entry in the order red, green, blue, so entry 255 starts at 765 and
    // entry 1 at 3.
    EXPECT_EQ(video.mPalette[765], last.red);
    EXPECT_EQ(video.mPalette[766], last.green);
    EXPECT_EQ(video.mPalette[767], last.blue);
    const rgb_color first = ColorMap::screen().colorForIndex(screenOf(1));
    EXPECT_EQ(video.mPalette[3], first.red);
    EXPECT_EQ(video.mPalette[5], first.blue);

    // The panel picture is transparent at (0, 0) and (0, 1) like every sheet sprite.
    const SbSprite& panel = video.sprite(21);
    // The panel is 640 wide, so offset 640 is pixel (0, 1). Offset 1 lies outside the transparent
    // pair, and as it isn't the key colour it can't be 0.
    EXPECT_EQ(panel.mImage[0][0], 0);
    EXPECT_EQ(panel.mImage[0][640], 0);
    EXPECT_NE(panel.mImage[0][1], 0);

    for (auto [a, b] : {std::pair{16, 27}, std::pair{17, 35}}) {
        const SbSprite& sa = video.sprite(a);
        const SbSprite& sb = video.sprite(b);
        // Equal areas are required first, because memcmp reads the same number of bytes from both
        // images.
        ASSERT_EQ(sa.mWidth * sa.mHeight, sb.mWidth * sb.mHeight);
        EXPECT_EQ(std::memcmp(sa.mImage[0], sb.mImage[0], sa.mWidth * sa.mHeight), 0) << a << " and " << b;
    }
}

TEST_F(SpriteSheetTest, BackgroundKeepsItsScreenColoursWithTheTransparentOnesOnTheGround)
{
    struct Case {
        uint8_t topLeft;
        uint8_t expected;
    };
    // A first pixel that is transparent or has the ground's colour 63 must end as 0, while other
    // values stay: 63 and 254 give 0, 5 gives 5.
    for (const Case& c : {Case{63, 0}, Case{kBgTransparent, 0}, Case{5, 5}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "top-left " << int(c.topLeft));
        // Each case loads into a new object, while the files in the shared folder are overwritten.
        TestVideo fresh;
        writeSheet();
        writeBackground(640, 480, c.topLeft);
        ASSERT_TRUE(fresh.openImageFolder(folder.path()));
        testing::internal::CaptureStdout();
        ASSERT_TRUE(fresh.loadSprite("tvk4_zorpwack.gif", "marbo_zorpwack.gif", "marbo_zorpfond.gif"));
        testing::internal::GetCapturedStdout();

        const SbSprite& fond = fresh.sprite(37);
        ASSERT_EQ(fond.mWidth, 640);
        ASSERT_EQ(fond.mHeight, 480);
        EXPECT_EQ(fond.mImage[1], nullptr);
        const uint8_t* p = fond.mImage[0];
        EXPECT_EQ(p[0], c.expected);
        EXPECT_EQ(p[1], 63);  // transparent on the ground
        EXPECT_EQ(p[2], 63);
        EXPECT_EQ(p[3], 0);
        EXPECT_EQ(p[640 * 480 - 1], 63);
        // Starts after the four planted pixels and stops before the last one, which are checked
        // above. The rest must keep its numbers, since the palette maps each entry to the same
        // screen index.
        for (size_t i = 4; i < 640 * 480 - 1; ++i)
            ASSERT_EQ(p[i], background[i]) << i;

        const SbSprite& full = fresh.sprite(38);
        // Both slots of the full background point to one image, so it looks the same whichever set
        // is drawn.
        ASSERT_EQ(full.mImage[0], full.mImage[1]);
        EXPECT_EQ(full.mImage[0][640], p[0]);                     // columns repeat
        EXPECT_EQ(full.mImage[0][480 * 1280 + 1], p[1]);          // rows repeat
        // Rows are 1280 wide. Column 1279 - 640 = 639 and row 719 - 480 = 239 give the background
        // pixel that must repeat here.
        EXPECT_EQ(full.mImage[0][719 * 1280 + 1279], p[239 * 640 + 639]);
    }
}

TEST_F(SpriteSheetTest, SheetMustHoldAtLeast640By480PixelsReadAs640WideRows)
{
    struct Case {
        int width, height;
        bool loads;
    };
    // What counts is the number of pixels, with 640 x 480 = 307200 as the minimum. 600 x 600 has
    // 360000 and loads, 1000 x 300 has 300000 and doesn't.
    for (const Case& c : {Case{640, 480, true}, Case{640, 479, false}, Case{640, 481, true},
                          Case{600, 600, true}, Case{1000, 300, false}, Case{641, 480, true}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        TestVideo fresh;
        writeSheet(c.width, c.height);
        writeBackground();
        ASSERT_TRUE(fresh.openImageFolder(folder.path()));
        testing::internal::CaptureStdout();
        EXPECT_EQ(fresh.loadSprite("tvk4_zorpwack.gif", "marbo_zorpwack.gif", "marbo_zorpfond.gif"), c.loads);
        testing::internal::GetCapturedStdout();
        if (c.loads) {
            ASSERT_EQ(fresh.mNbSprites, 39u);
            // Row j of a sprite is sheet position (32y + j) x 640 + 32x, whatever the width.
            const SbSprite& roller = fresh.sprite(15);  // cell (2, 5)
            // Sprite 15 starts at (64, 160), so its row 3, column 10 is sheet position 163 x 640 +
            // 74 = 104394 for every width in the table.
            EXPECT_EQ(roller.mImage[0][3 * 64 + 10], expectedSprite(sheet[(160 + 3) * 640 + 64 + 10]));
        }
    }
}

TEST_F(SpriteSheetTest, BackgroundMustHoldExactly640By480PixelsAfterTheSheetIsCut)
{
    struct Case {
        int width, height;
        bool loads;
    };
    // Here the count must match exactly: 320 x 960 also makes 307200 pixels and loads, but one row
    // too many is refused.
    for (const Case& c : {Case{640, 480, true}, Case{640, 481, false}, Case{639, 480, false}, Case{320, 960, true}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        TestVideo fresh;
        writeSheet();
        writeBackground(c.width, c.height);
        ASSERT_TRUE(fresh.openImageFolder(folder.path()));
        testing::internal::CaptureStdout();
        EXPECT_EQ(fresh.loadSprite("tvk4_zorpwack.gif", "marbo_zorpwack.gif", "marbo_zorpfond.gif"), c.loads);
        testing::internal::GetCapturedStdout();
        // The sheet is cut before the background is checked, so a refused background leaves 37
        // sprites in the table although the load reports failure.
        EXPECT_EQ(fresh.mNbSprites, c.loads ? 39u : 37u);
    }
}

TEST_F(SpriteSheetTest, EachReadIsTracedAndAMissingOrBrokenFileFailsTheLoad)
{
    struct Case {
        const char* name;
        bool sheetOk, backgroundOk;
        const char* sheetBytes;  // non-null: written instead of a GIF
        const char* output;
        uint32_t sprites;
    };
    const char* all = "loadSprite \"tvk4_zorpwack.gif\"\nloadSprite \"marbo_zorpwack.gif\"\n"
                      "loadSprite \"marbo_zorpfond.gif\"\n";
    // The background is present in the cases with a bad sheet, so only the sheet can make them
    // fail. A null output means that just the first traced line is compared.
    const Case cases[] = {
        {"no sheet", false, true, nullptr, "loadSprite \"tvk4_zorpwack.gif\"\n", 0},
        {"sheet not a GIF", false, true, "GIF89a but not really", nullptr, 0},
        {"empty sheet", false, true, "", nullptr, 0},
        {"no background", true, false, nullptr, all, 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files are generated in the fixture's folder and only the wanted ones are copied here, so
        // nothing from an earlier case can be found by the load.
        TempFolder scratch;
        TestVideo fresh;
        ASSERT_TRUE(fresh.openImageFolder(scratch.path()));
        if (c.sheetOk) {
            writeSheet();
            std::filesystem::copy_file(file("tvk4_zorpwack.gif"), scratch.path() + "/tvk4_zorpwack.gif");
        } else if (c.sheetBytes != nullptr) {
            FILE* f = fopen((scratch.path() + "/tvk4_zorpwack.gif").c_str(), "wb");
            ASSERT_NE(f, nullptr);
            fputs(c.sheetBytes, f);
            fclose(f);
        }
        if (c.backgroundOk) {
            writeBackground();
            std::filesystem::copy_file(file("marbo_zorpfond.gif"), scratch.path() + "/marbo_zorpfond.gif");
        }
        testing::internal::CaptureStdout();
        EXPECT_FALSE(fresh.loadSprite("tvk4_zorpwack.gif", "marbo_zorpwack.gif", "marbo_zorpfond.gif"));
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.output != nullptr)
            EXPECT_EQ(out, c.output);
        else
            EXPECT_EQ(out.rfind("loadSprite \"tvk4_zorpwack.gif\"\n", 0), 0u) << out;
        EXPECT_EQ(fresh.mNbSprites, c.sprites);
    }
}

TEST_F(SpriteSheetTest, SecondSheetFillsSlotOneInItsOwnColours)
{
    writeSheet();
    writeBackground();
    // The same layout under other colours: entry p shows screen colour p + 1.
    std::vector<rgb_color> palette(256);
    // The indices run from 1 to 254 and never reach 0, so black needs no replacement here: entry
    // 253 gives 254, entry 254 gives 1 again.
    for (int p = 0; p < 256; ++p)
        palette[p] = ColorMap::screen().colorForIndex(static_cast<uint8_t>(p % 254 + 1));
    // Reuses the pixels of the first sheet, so a difference between the slots comes from the
    // palette alone. Entry 36, for instance, is 1 in slot 0 but 37 in slot 1.
    ASSERT_TRUE(writeGif(file("marbo_zorpwack.gif"), 640, 480, palette, sheet));
    ASSERT_TRUE(load());
    ASSERT_TRUE(video.hasSecondSet());
    for (int n = 0; n < 37; ++n) {
        SCOPED_TRACE(testing::Message() << "sprite " << n);
        const SbSprite& s = video.sprite(n);
        const SpriteCell& c = kSheetCells[n];
        ASSERT_NE(s.mImage[1], nullptr);
        // The second set needs its own buffer, or converting it would overwrite the first set's
        // colours.
        ASSERT_NE(s.mImage[1], s.mImage[0]);
        for (int j = 0; j < s.mHeight; ++j)
            for (int i = 0; i < s.mWidth; ++i) {
                const uint8_t raw = sheet[size_t(32 * c.y + j) * 640 + 32 * c.x + i];
                const uint8_t expected = (i == 0 && j < 2) || raw == kKey ? 0 : uint8_t(raw % 254 + 1);
                ASSERT_EQ(s.mImage[1][j * s.mWidth + i], expected) << i << "," << j;
            }
    }
    // The background has no second version, and the full background goes on sharing one image
    // between its slots.
    EXPECT_EQ(video.sprite(37).mImage[1], nullptr);
    EXPECT_EQ(video.sprite(38).mImage[1], video.sprite(38).mImage[0]);
}

TEST_F(SpriteSheetTest, MissingOrDamagedSecondSheetLeavesTheFirstSetAlone)
{
    struct Case {
        const char* name;
        const char* bytes;  // null: no file; otherwise its bytes
        int width, height;  // a GIF of this size when bytes is ""
    };
    for (const Case& c : {Case{"missing", nullptr, 0, 0}, Case{"not a GIF", "GIF89a but not really", 0, 0},
                          Case{"too small", "", 640, 479}}) {
        SCOPED_TRACE(c.name);
        TempFolder scratch;
        TestVideo fresh;
        ASSERT_TRUE(fresh.openImageFolder(scratch.path()));
        writeSheet();
        writeBackground();
        std::filesystem::copy_file(file("tvk4_zorpwack.gif"), scratch.path() + "/tvk4_zorpwack.gif");
        std::filesystem::copy_file(file("marbo_zorpfond.gif"), scratch.path() + "/marbo_zorpfond.gif");
        const std::string second = scratch.path() + "/marbo_zorpwack.gif";
        if (c.bytes != nullptr && *c.bytes != 0) {
            FILE* f = fopen(second.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            fputs(c.bytes, f);
            fclose(f);
        } else if (c.bytes != nullptr) {
            ASSERT_TRUE(writeGif(second, c.width, c.height, sheetPalette(),
                                 std::vector<uint8_t>(size_t(c.width) * c.height, 1)));
        }
        testing::internal::CaptureStdout();
        // Unlike the first sheet and the background, the second sheet is optional: the load
        // succeeds and still makes all 39 sprites.
        ASSERT_TRUE(fresh.loadSprite("tvk4_zorpwack.gif", "marbo_zorpwack.gif", "marbo_zorpfond.gif"));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("loadSprite \"marbo_zorpwack.gif\"\n"), std::string::npos) << out;
        EXPECT_FALSE(fresh.hasSecondSet());
        ASSERT_EQ(fresh.mNbSprites, 39u);
        // Ends before sprite 38, whose slot 1 is never null because it shares the image of slot 0.
        for (int n = 0; n < 38; ++n) {
            EXPECT_NE(fresh.sprite(n).mImage[0], nullptr) << n;
            EXPECT_EQ(fresh.sprite(n).mImage[1], nullptr) << n;
        }
    }
}

}  // namespace
