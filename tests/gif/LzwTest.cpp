// LZW codes, their table and code width, damaged data, and row placement.
#include <gtest/gtest.h>

#include "Decode.h"

using namespace giftest;

namespace {

using Pixels = std::vector<uint8_t>;

// A file around LZW data: 2^minCodeSize global colours, one image.
Bytes withData(const Bytes& lzw, int width, int height, int minCodeSize = 2, bool interlaced = false,
               bool terminator = true)
{
    GifWriter w;
    w.text("GIF89a").screen(width, height, 1 << minCodeSize).image(width, height, interlaced, 0, minCodeSize);
    w.bytes(subBlocks(lzw, 255, terminator));
    if (terminator)
        w.trailer();
    return w.out;
}

Bytes codes(int minCodeSize, std::initializer_list<int> list, bool leadingClear = false)
{
    LzwWriter lzw(minCodeSize);
    if (leadingClear)
        lzw.clear();
    for (int c : list)
        lzw.code(c);
    return lzw.bytes();
}

TEST(GifLzw, StringsFromCodes)
{
    // Minimum code size 2: clear 4, end 5, first entry 6.
    struct Case {
        const char* name;
        Bytes data;
        Pixels pixels;
    } cases[] = {
        {"colours only", codes(2, {3, 2, 1, 0}), {3, 2, 1, 0}},
        {"leading clear decodes the same", codes(2, {3, 2, 1, 0}, true), {3, 2, 1, 0}},
        // 6 = "0 1", 7 = "1 0"; 8 is the next code: "0 1" plus its first colour.
        {"code equal to the next entry", codes(2, {0, 1, 6, 8}), {0, 1, 0, 1, 0, 1, 0}},
        {"run built from next-entry codes", codes(2, {2, 6, 7, 8}), {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decode(withData(c.data, int(c.pixels.size()), 1));
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.printed, "");
        EXPECT_EQ(d.pixels, c.pixels);
    }
}

TEST(GifLzw, ClearCodeMidStreamResetsWidthAndTable)
{
    // Enough codes to reach 4-bit codes, then a clear: the codes after it
    // are 3 bits wide again and the first new entry is 6 once more.
    LzwWriter lzw(2);
    for (int c : {0, 1, 2, 3, 0, 1})
        lzw.code(c);
    ASSERT_EQ(lzw.codeSize(), 4);
    lzw.clear();
    ASSERT_EQ(lzw.codeSize(), 3);
    for (int c : {2, 3, 6, 7})
        lzw.code(c);
    const Decoded d = decode(withData(lzw.bytes(), 12, 1));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pixels, (Pixels{0, 1, 2, 3, 0, 1, 2, 3, 2, 3, 3, 2}));
}

TEST(GifLzw, CodeWidthGrowsToTwelveBitsAndStaysThere)
{
    // One colour per code: every code from the second adds an entry, so the
    // table fills (entry 4095) and the stream goes on at 12 bits without a
    // clear; the entries from before stay usable.
    LzwWriter lzw(2);
    Pixels expected;
    auto colour = [](int i) { return (i * 7 + i / 5) % 4; };
    const int count = 4300;
    for (int i = 0; i < count; ++i) {
        lzw.code(colour(i));
        expected.push_back(uint8_t(colour(i)));
        if (i == 1) {
            EXPECT_EQ(lzw.codeSize(), 3);
        } else if (i == 2) {
            EXPECT_EQ(lzw.codeSize(), 4);  // entry 7 exists
        }
    }
    EXPECT_EQ(lzw.codeSize(), 12);
    EXPECT_EQ(lzw.nextCode(), 4096);
    // Entry 6 + j holds colours j and j + 1.
    for (int entry : {4000, 4095, 6}) {
        lzw.code(entry);
        expected.push_back(uint8_t(colour(entry - 6)));
        expected.push_back(uint8_t(colour(entry - 5)));
    }
    const Decoded d = decode(withData(lzw.bytes(), int(expected.size()), 1));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.printed, "");
    EXPECT_EQ(d.pixels, expected);
}

TEST(GifLzw, EarlyEndOfDataStopsAtTheUnfinishedRow)
{
    // A 3 x 3 image given only 4 pixels: row 0 stays, rows 1 and 2 are zero.
    // (The 3 padding bits after the last code make no code of 4 bits.)
    LzwWriter ended(2);
    for (int c : {1, 2, 3, 3})
        ended.code(c);
    ended.end();
    const Bytes endCode = withData(ended.bytes(), 3, 3);
    const Bytes terminator = withData(codes(2, {1, 2, 3, 3}), 3, 3);
    const Bytes cut = withData(codes(2, {1, 2, 3, 3}), 3, 3, 2, false, false);
    // The data's single sub-block ends at offset 13 + 12 + 10 + 1 + 1 + n.
    const int dataEnd = 37 + int(ended.bytes().size());

    struct Case {
        const char* name;
        Bytes file;
        std::string printed;
    } cases[] = {
        {"end code", endCode, message("GIF Struct Error", dataEnd)},
        {"empty sub-block", terminator, message("GIF Struct Error", 37 + int(codes(2, {1, 2, 3, 3}).size()) + 1)},
        {"input cut", cut, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decode(c.file);
        EXPECT_TRUE(d.ok);
        EXPECT_EQ(d.printed, c.printed);
        EXPECT_EQ(d.pixels, (Pixels{1, 2, 3, 0, 0, 0, 0, 0, 0}));
    }
}

TEST(GifLzw, DamagedDataIsRefusedWithoutLeavingTheTables)
{
    // Minimum code size 2: after "0" the next entry is 6, so 7 names nothing.
    LzwWriter stale(2);
    for (int c : {0, 1, 2, 3})
        stale.code(c);
    stale.clear();
    stale.code(7);  // an entry from before the clear

    struct Case {
        const char* name;
        Bytes data;
    } cases[] = {
        {"code above the next entry", codes(2, {0, 7})},
        {"entry code right after a clear", stale.bytes()},
        {"entry code as the first code", codes(2, {6})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = withData(c.data, 5, 2);
        const Decoded d = decode(file);
        EXPECT_TRUE(d.ok);
        EXPECT_EQ(d.printed, message("GIF Decoding Error", int(file.size()) - 2));
        EXPECT_EQ(d.pixels, Pixels(10, 0));
    }
}

TEST(GifLzw, MinimumCodeSizeOutsideTwoToEightFails)
{
    for (int size : {0, 1, 9, 11, 12, 31, 255}) {
        GifWriter w;
        w.text("GIF89a").screen(2, 1, 4).image(2, 1, false, 0, size).bytes(subBlocks({0xFF, 0xFF, 0xFF}));
        w.trailer();
        const Decoded d = decode(w.out);
        EXPECT_FALSE(d.ok) << size;
        EXPECT_EQ(d.printed, message("GIF Decoding Error", 36)) << size;
    }
}

TEST(GifLzw, StringsLongerThanARowContinueOnTheNext)
{
    // A run of 10 pixels coded as 2, 6 (2 2), 7 (2 2 2), 8 (2 2 2 2) in a
    // 3-pixel-wide image: strings cross row ends.
    const Decoded d = decode(withData(codes(2, {2, 6, 7, 8, 1, 0}), 3, 4));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pixels, (Pixels{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 0}));
    const Decoded interlaced = decode(withData(codes(2, {2, 6, 7, 8, 1, 0}), 3, 4, 2, true));
    ASSERT_TRUE(interlaced.ok);
    // Stored rows 0, 2, 1, 3.
    EXPECT_EQ(interlaced.pixels, (Pixels{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 0}));
}

TEST(GifLzw, StringsRunningPastTheLastPixel)
{
    // Runs of 1, 2, 3, ... pixels of colour 1, cut by the image's end; the
    // code after them is never read.
    for (int width : {1, 2, 3, 5, 16, 17, 20, 33, 40}) {
        LzwWriter lzw(2);
        lzw.code(1);
        for (int entry = 6; entry < 16; ++entry)
            lzw.code(entry);
        lzw.code(7);  // beyond the image
        const Decoded d = decode(withData(lzw.bytes(), width, 1));
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.printed, "");
        EXPECT_EQ(d.pixels, Pixels(size_t(width), 1)) << width;
    }
}

// Rows of one colour each: row r is colour r + 1, one code per pixel, so a
// row never written (0) shows. The last stored row gets `pixelsOfLastRow`.
Bytes rowsInOrder(const std::vector<int>& rows, int width, int pixelsOfLastRow)
{
    LzwWriter lzw(5);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int n = i + 1 == rows.size() ? pixelsOfLastRow : width;
        for (int x = 0; x < n; ++x)
            lzw.code(rows[i] + 1);
    }
    return lzw.bytes();
}

// For every row of a decoded image, the row whose data it holds (-1: none).
std::vector<int> rowSources(const Pixels& pixels, int width)
{
    std::vector<int> rows;
    for (size_t at = 0; at < pixels.size(); at += size_t(width)) {
        for (int x = 1; x < width; ++x)
            EXPECT_EQ(pixels[at + size_t(x)], pixels[at]) << "row " << at / size_t(width);
        rows.push_back(pixels[at] - 1);
    }
    return rows;
}

// Cuts leave the last stored row one pixel long (at most one more code can
// come from the padding bits), so it never completes.
constexpr int kWidth = 4;

TEST(GifLzw, InterlacedRowsAndWhatACutLeaves)
{
    struct Case {
        const char* name;
        int height;
        std::vector<int> stored;  // rows in the order the data holds them
        bool complete;            // else the last stored row is cut short
        std::vector<int> expected;
    } cases[] = {
        {"height 3 complete", 3, {0, 2, 1}, true, {0, 1, 2}},
        {"height 3, cut in pass 3", 3, {0, 2}, false, {0, 0, 0}},
        {"height 3, cut in pass 4", 3, {0, 2, 1}, false, {0, 0, 2}},
        {"height 16 complete", 16, {0, 8, 4, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15}, true,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        // Rows 12 to 15 never get their own data: they keep row 8's copy.
        {"height 16, cut in pass 2", 16, {0, 8, 4, 12}, false, {0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 8, 8, 8, 8}},
        {"height 16, cut in pass 4", 16, {0, 8, 4, 12, 2, 6, 10, 14, 1, 3}, false,
         {0, 1, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14}},
        // Cut in pass 1: rows 8 on were never written.
        {"height 20, cut in pass 1", 20, {0, 8}, false,
         {0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"height 20, cut in pass 2", 20, {0, 8, 16, 4}, false,
         {0, 0, 0, 0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8, 8, 16, 16, 16, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes data = rowsInOrder(c.stored, kWidth, c.complete ? kWidth : 1);
        const Decoded d = decode(withData(data, kWidth, c.height, 5, true, c.complete));
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.printed, "");
        EXPECT_EQ(rowSources(d.pixels, kWidth), c.expected);
    }
}

TEST(GifLzw, SequentialCutKeepsTheRowsAbove)
{
    for (int cutRow : {0, 1, 4}) {
        std::vector<int> stored;
        std::vector<int> expected(5, -1);
        for (int r = 0; r <= cutRow; ++r)
            stored.push_back(r);
        for (int r = 0; r < cutRow; ++r)
            expected[size_t(r)] = r;
        const Decoded d = decode(withData(rowsInOrder(stored, kWidth, 1), kWidth, 5, 5, false, false));
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(rowSources(d.pixels, kWidth), expected) << "cut in row " << cutRow;
    }
}

}  // namespace
