/*
 * Checks the sprite and background drawing byte by byte in frame memory. Each test starts from
 * frames filled with one marker value, draws, and then looks at both what changed and what kept
 * the marker. Screen 0 is the playfield and screen 1 the panel; in clearScreen, bit 1 restores the
 * playfield from the full background and bit 2 zeroes the panel. Masked blits skip zero bytes
 * while opaque ones write them. Stamping goes into the background, so it becomes visible only at
 * the next restore.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "TestVideo.h"

namespace {

constexpr uint32_t kStride0 = 1284;  // wider than the playfield, as the real bitmap's
// 641 rounded up to a multiple of four, as 1284 is for 1281.
constexpr uint32_t kStride1 = 644;
// Marks untouched bytes; no pixel of the test sprites has this value, though a ground pixel may.
constexpr uint8_t kFill = 0xEE;

// Yields 1 to 251 and never 0, so ground cannot be mistaken for a cleared or transparent pixel.
// For (60, 20): 420 + 260 = 680, 680 % 251 = 178, result 179.
uint8_t fondPixel(int x, int y) { return static_cast<uint8_t>((x * 7 + y * 13) % 251 + 1); }

// Frames of 1281 x 721 and 641 x 128 pixels, as the views make them, plus a
// few sprites: a 32 x 32 one with a transparent checker, a 3 x 2 one with a
// hole, and the backgrounds.
class BlitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        video.setFrames(kStride0, 721, kStride1, 128, kFill);
        video.newTable();
        std::vector<uint8_t> checker(32 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                checker[y * 32 + x] = (x + y) % 2 ? 0 : static_cast<uint8_t>(1 + x + y);
        checkerSprite = video.addSprite(32, 32, checker);
        smallSprite = video.addSprite(3, 2, {1, 0, 3, 4, 5, 0});
        otherSprite = video.addSprite(3, 2, {9, 9, 0, 0, 8, 0});
        video.addBackgrounds(fondPixel);
    }

    TestVideo video;
    uint32_t checkerSprite = 0, smallSprite = 0, otherSprite = 0;
};

TEST_F(BlitTest, EveryRowAdvancesByTheFrameStride)
{
    struct Case {
        uint32_t screen;
        int32_t x, y;
    };
    // The far positions put the 3 x 2 sprite's last pixel at (1279, 719) and (639, 127), the last
    // visible ones.
    for (const Case& c : {Case{0, 0, 1}, Case{0, 1277, 718}, Case{1, 5, 0}, Case{1, 637, 126}}) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " at " << c.x << "," << c.y);
        video.setFrames(kStride0, 721, kStride1, 128, kFill);
        video.blitSpriteNoMask(c.x, c.y, smallSprite, c.screen);
        const uint8_t expected[2][3] = {{1, 0, 3}, {4, 5, 0}};
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(video.at(c.screen, c.x + i, c.y + j), expected[j][i]);
        // Counts over the whole frame, padding included, so a row written elsewhere is noticed.
        // The sprite's two zeros count too, as the opaque blit writes them.
        size_t changed = 0;
        for (uint8_t b : video.frames[c.screen])
            changed += b != kFill;
        EXPECT_EQ(changed, 6u);
    }
    // At (0, 1) the sprite starts at byte `stride` of the memory, not at 1280.
    video.setFrames(kStride0, 721, kStride1, 128, kFill);
    video.blitSpriteNoMask(0, 1, smallSprite, 0);
    EXPECT_EQ(video.frames[0][kStride0], 1);
    EXPECT_EQ(video.frames[0][1280], kFill);
}

TEST_F(BlitTest, MaskedBlitKeepsTheFrameUnderTransparentPixelsAndOpaqueOverwritesIt)
{
    video.blitSpriteMask(10, 20, smallSprite, 0);
    EXPECT_EQ(video.at(0, 10, 20), 1);
    EXPECT_EQ(video.at(0, 11, 20), kFill);
    EXPECT_EQ(video.at(0, 12, 21), kFill);
    EXPECT_EQ(video.at(0, 11, 21), 5);

    video.blitSpriteNoMask(10, 20, smallSprite, 0);
    EXPECT_EQ(video.at(0, 11, 20), 0);
    EXPECT_EQ(video.at(0, 12, 21), 0);
}

TEST_F(BlitTest, SecondMaskedBlitWinsOnlyWhereItIsOpaque)
{
    video.blitSpriteMask(100, 50, smallSprite, 1);
    video.blitSpriteMask(100, 50, otherSprite, 1);
    // 9 9 0 / 0 8 0 over 1 0 3 / 4 5 0: the 3 and the 4 show through, and the last pixel is a hole
    // in both.
    const uint8_t expected[2][3] = {{9, 9, 3}, {4, 8, kFill}};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(video.at(1, 100 + i, 50 + j), expected[j][i]) << i << "," << j;
}

TEST_F(BlitTest, WideMaskedSpritesMixOpaqueAndTransparentBytesWithinAWord)
{
    // 32-pixel rows mixing all-zero, all-set and mixed eight-byte groups.
    std::vector<uint8_t> pixels(32 * 2, 0);
    for (int i = 8; i < 16; ++i)
        pixels[i] = 0x80;  // a byte with only its top bit set
    // Sets bytes 16, 19 and 22 only, so 0x01 sits beside zeros, where arithmetic on eight bytes at
    // once could borrow or carry into a neighbour.
    for (int i = 16; i < 24; i += 3)
        pixels[i] = 0x01;
    pixels[31] = 0xFF;
    // Holes at 35, 40, 45 and so on fall at a different place in each eight-byte group.
    for (int i = 32; i < 64; ++i)
        pixels[i] = static_cast<uint8_t>(i % 5 == 0 ? 0 : i);
    const uint32_t wide = video.addSprite(32, 2, pixels);
    video.blitSpriteMask(3, 7, wide, 0);  // unaligned destination
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 32; ++i) {
            const uint8_t p = pixels[j * 32 + i];
            EXPECT_EQ(video.at(0, 3 + i, 7 + j), p ? p : kFill) << i << "," << j;
        }
}

TEST_F(BlitTest, SpriteInTheLastCornerCoversTheLastColumnAndRowAndNothingBeyond)
{
    for (bool masked : {false, true}) {
        SCOPED_TRACE(masked ? "masked" : "opaque");
        video.setFrames(kStride0, 721, kStride1, 128, kFill);
        if (masked)
            video.blitSpriteMask(1248, 688, checkerSprite, 0);
        else
            video.blitSpriteNoMask(1248, 688, checkerSprite, 0);
        EXPECT_EQ(video.at(0, 1279, 719), 1 + 31 + 31);
        EXPECT_EQ(video.at(0, 1278, 719), masked ? kFill : 0);
        EXPECT_EQ(video.at(0, 1248, 688), 1);
        // Goes on to row 720 and through the padding columns 1280 to 1283, which must keep the
        // marker.
        for (uint32_t y = 0; y < 721; ++y)
            for (uint32_t x = 0; x < kStride0; ++x)
                if (x < 1248 || x > 1279 || y < 688 || y > 719) {
                    ASSERT_EQ(video.at(0, x, y), kFill) << x << "," << y;
                }
    }
}

TEST_F(BlitTest, FullBackgroundTilesThePictureAndRestoresThePlayfield)
{
    const SbSprite& full = video.sprite(video.mFullFondIndex);
    ASSERT_EQ(full.mWidth, 1280);
    ASSERT_EQ(full.mHeight, 720);
    EXPECT_EQ(full.mImage[0], full.mImage[1]);

    video.clearScreen(1);
    for (uint32_t y = 0; y < 721; ++y)
        for (uint32_t x = 0; x < kStride0; ++x) {
            // The 640 x 480 picture repeats twice across and one and a half times down, so (700,
            // 500) shows its pixel (60, 20).
            const uint8_t expected = (x < 1280 && y < 720) ? fondPixel(x % 640, y % 480) : kFill;
            ASSERT_EQ(video.at(0, x, y), expected) << x << "," << y;
        }
    for (uint8_t b : video.frames[1])
        ASSERT_EQ(b, kFill);
}

TEST_F(BlitTest, ClearScreenAndRedrawFollowTheirBits)
{
    // With neither bit set, both calls must leave both frames alone.
    video.clearScreen(0);
    video.redraw(0);
    for (int s = 0; s < 2; ++s)
        for (uint8_t b : video.frames[s])
            ASSERT_EQ(b, kFill);

    video.clearScreen(2);
    for (uint8_t b : video.frames[1])
        ASSERT_EQ(b, 0);
    EXPECT_EQ(video.at(0, 0, 0), kFill);

    video.setFrames(kStride0, 721, kStride1, 128, kFill);
    video.clearScreen(3);
    EXPECT_EQ(video.at(0, 700, 500), fondPixel(60, 20));
    EXPECT_EQ(video.at(1, 639, 127), 0);
}

TEST_F(BlitTest, StampedCorpsesStayInThePlayfieldAfterEveryRestore)
{
    video.blitSpriteFond(1277, 718, smallSprite);
    video.blitSpriteFond(640, 0, otherSprite);
    for (int frame = 0; frame < 2; ++frame) {
        // Refilling the frame leaves the background as the only source of the corpses; the second
        // pass shows that a restore does not use them up.
        video.setFrames(kStride0, 721, kStride1, 128, kFill);
        video.clearScreen(1);
        EXPECT_EQ(video.at(0, 1277, 718), 1);
        EXPECT_EQ(video.at(0, 1278, 718), fondPixel(1278 % 640, 718 % 480));  // transparent: ground shows
        // The sprite's last pixel is a hole, so the ground shows: 1279 - 640 = 639 and 719 - 480 =
        // 239.
        EXPECT_EQ(video.at(0, 1279, 719), fondPixel(639, 239));
        EXPECT_EQ(video.at(0, 1278, 719), 5);
        EXPECT_EQ(video.at(0, 640, 0), 9);
        EXPECT_EQ(video.at(0, 642, 0), fondPixel(2, 0));
        EXPECT_EQ(video.at(0, 0, 0), fondPixel(0, 0));  // the tile's first copy is untouched
    }

    // A new game: the ground alone again.
    video.resetFullFond();
    // The frame still shows the corpses, so it is refilled and restored before the ground is
    // compared.
    video.setFrames(kStride0, 721, kStride1, 128, kFill);
    video.clearScreen(1);
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x)
            ASSERT_EQ(video.at(0, x, y), fondPixel(x % 640, y % 480)) << x << "," << y;
}

TEST_F(BlitTest, SecondGraphicsSetFallsBackToTheSheetPicture)
{
    video.mGfxSet = 1;
    video.blitSpriteMask(0, 0, smallSprite, 0);
    video.blitSpriteNoMask(0, 2, smallSprite, 1);
    video.blitSpriteFond(4, 4, smallSprite);
    // Read before clearScreen, which paints the ground over this blit. The stamp at (4, 4) can
    // only be checked after it.
    EXPECT_EQ(video.at(0, 2, 0), 3);
    video.clearScreen(1);
    EXPECT_EQ(video.at(0, 4, 4), 1);
    EXPECT_EQ(video.at(1, 2, 2), 3);
}

TEST_F(BlitTest, ScrollPositionIsKeptWithoutAWindow)
{
    // The fixture never calls init, so setScroll has to store the position without it.
    video.setScroll(640, 360);
    EXPECT_EQ(video.mScrollX, 640u);
    EXPECT_EQ(video.mScrollY, 360u);
}

}  // namespace
