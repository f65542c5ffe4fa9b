/*
 * Checks the memory layout of an 8-bit bitmap and how SetBits fills it. Rectangle edges are
 * inclusive, so a width of 4 means 5 columns, and rows are padded to a multiple of 4 bytes.
 * SetBits takes a byte offset into that memory, turns colour triples into palette indices through
 * the screen's ColorMap, and copies kCmap8 data as it is. Data that doesn't fit is cut off, while
 * an offset outside the memory is an error.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/picture/Bitmap.h"
#include "platform/picture/ColorMap.h"

using platform::Bitmap;
using platform::Rect;

TEST(Bitmap, RowsArePaddedToFourBytesAndZeroed)
{
    struct Case {
        Rect bounds;
        int32_t stride;
        int32_t rows;
    };
    // Width 1280 means 1281 columns, padded to 1284, and height 720 means 721 rows. Width 639
    // gives exactly 640 bytes, so no padding is added.
    const Case cases[] = {
        {Rect(0, 0, 1280, 720), 1284, 721},
        {Rect(0, 0, 640, 127), 644, 128},
        {Rect(0, 0, 639, 0), 640, 1},
        {Rect(0, 0, 0, 0), 4, 1},
        {Rect(0, 372, 640, 499), 644, 128},  // the top-left does not matter
    };
    for (const Case& c : cases) {
        Bitmap bitmap(c.bounds);
        ASSERT_TRUE(bitmap.IsValid());
        EXPECT_EQ(bitmap.BytesPerRow(), c.stride);
        EXPECT_EQ(bitmap.BitsLength(), c.stride * c.rows);
        EXPECT_EQ(bitmap.Bounds(), Rect(0, 0, c.bounds.Width(), c.bounds.Height()));
        const uint8_t* bits = bitmap.Bits();
        for (int32_t i = 0; i < bitmap.BitsLength(); ++i)
            ASSERT_EQ(bits[i], 0) << "byte " << i;
    }
}

TEST(Bitmap, RefusesEmptyBoundsAndOtherColourSpaces)
{
    // The right edge 5 lies left of the left edge 10.
    EXPECT_EQ(Bitmap(Rect(10, 10, 5, 20)).InitCheck(), platform::kBadValue);
    EXPECT_EQ(Bitmap(Rect(0, 0, 9, 9), platform::kRGB24).InitCheck(), platform::kBadValue);
    // With inclusive edges, a right and bottom of -1 mean zero columns and rows, unlike Rect(0, 0,
    // 0, 0), which holds one pixel.
    Bitmap bad(Rect(0, 0, -1, -1));
    EXPECT_EQ(bad.Bits(), nullptr);
    uint8_t rgb[3] = {1, 2, 3};
    EXPECT_NE(bad.SetBits(rgb, 3, 0, platform::kRGB24), platform::kOk);
}

TEST(Bitmap, SetBitsConvertsTriplesToTheNearestScreenColour)
{
    const auto& map = platform::ColorMap::screen();
    Bitmap bitmap(Rect(0, 0, 4, 1));  // stride 8, 16 bytes
    const uint8_t rgb[] = {255, 0, 0, 0, 0, 0, 255, 255, 255, 250, 5, 3};
    // Both colour spaces read three bytes a pixel here: the same 12 bytes must give four pixels
    // either way. The bitmap is reused, so the zero checks cover both rounds.
    for (auto space : {platform::kRGB24, platform::kRGB32}) {
        ASSERT_EQ(bitmap.SetBits(rgb, sizeof rgb, 8, space), platform::kOk);
        const uint8_t* row = bitmap.Bits() + 8;
        EXPECT_EQ(row[0], map.indexForColor(255, 0, 0));
        EXPECT_EQ(row[1], 0);
        EXPECT_EQ(row[2], 215);
        EXPECT_EQ(row[3], map.indexForColor(250, 5, 3));
        EXPECT_EQ(row[4], 0) << "nothing past the data";
        EXPECT_EQ(bitmap.Bits()[7], 0) << "nothing before the offset";
    }
}

TEST(Bitmap, SetBitsNeverWritesPastTheMemory)
{
    Bitmap bitmap(Rect(0, 0, 3, 1));  // 8 bytes
    std::vector<uint8_t> rgb(3 * 20, 255);
    // Offset 6 leaves room for 2 of the 20 white pixels.
    EXPECT_EQ(bitmap.SetBits(rgb.data(), int32_t(rgb.size()), 6, platform::kRGB24), platform::kOk);
    EXPECT_EQ(bitmap.Bits()[5], 0);
    EXPECT_EQ(bitmap.Bits()[6], 215);
    EXPECT_EQ(bitmap.Bits()[7], 215);
    // An offset equal to the length is accepted and writes nothing; one byte further is refused.
    EXPECT_EQ(bitmap.SetBits(rgb.data(), int32_t(rgb.size()), 8, platform::kRGB24), platform::kOk);  // nothing left
    EXPECT_EQ(bitmap.SetBits(rgb.data(), int32_t(rgb.size()), 9, platform::kRGB24), platform::kBadValue);
    EXPECT_EQ(bitmap.SetBits(rgb.data(), int32_t(rgb.size()), 100, platform::kRGB24), platform::kBadValue);
    EXPECT_EQ(bitmap.SetBits(rgb.data(), 3, -1, platform::kRGB24), platform::kBadValue);
    std::vector<uint8_t> indices(20, 7);
    EXPECT_EQ(bitmap.SetBits(indices.data(), 20, 4, platform::kCmap8), platform::kOk);
    EXPECT_EQ(bitmap.Bits()[3], 0);
    EXPECT_EQ(bitmap.Bits()[4], 7);
    EXPECT_EQ(bitmap.Bits()[7], 7);
}
