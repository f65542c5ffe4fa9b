// The stream's blocks: signature, screen, colour tables, extensions, images.
#include <gtest/gtest.h>

#include "Decode.h"
#include "platform/picture/ColorMap.h"

using namespace giftest;

namespace {

// A 4 x 1 image of colours 0, 1, 2, 3 behind `head`, with 4 global colours.
Bytes smallImage(const std::string& signature, uint8_t aspect = 0)
{
    // Code size 2 gives one literal code to each of the colours 0 to 3. The last argument of
    // image() states the same size in the stream, and the two must agree.
    LzwWriter lzw(2);
    for (int c : {0, 1, 2, 3})
        lzw.code(c);
    GifWriter w;
    w.text(signature).screen(4, 1, 4, aspect).image(4, 1, false, 0, 2).bytes(subBlocks(lzw.bytes())).trailer();
    return w.out;
}

TEST(GifStream, SignaturesAndTheirMessages)
{
    // The offset in the message shows how much was read. After a leading "G" the signature takes
    // six bytes; any other first byte is taken as the start of the five-byte form, so "gIF89a"
    // fails at 5 and "GGIF89a" at 6.
    struct Case {
        const char* signature;
        bool ok;
        std::string printed;
    } cases[] = {
        {"GIF89a", true, ""},
        {"GIF87a", true, ""},
        {"IF89a", true, ""},  // the leading "G" may be missing
        {"IF87a", true, ""},
        {"GIF88a", false, message("Not a GIF", 6)},
        {"GIF89b", false, message("Not a GIF", 6)},
        {"gIF89a", false, message("Not a GIF", 5)},
        {"PNG\x0d\x0a\x1a", false, message("Not a GIF", 5)},
        {"GGIF89a", false, message("Not a GIF", 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        const Decoded d = decode(smallImage(c.signature));
        EXPECT_EQ(d.ok, c.ok);
        EXPECT_EQ(d.printed, c.printed);
        if (c.ok) {
            EXPECT_EQ(d.pixels, (std::vector<uint8_t>{0, 1, 2, 3}));
        }
    }
}

TEST(GifStream, NonZeroAspectByteIsRefusedAtOffset13)
{
    const Decoded d = decode(smallImage("GIF89a", 49));
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.printed, message("GIF Struct Error", 13));
    // The aspect byte closes the 13-byte header, and the offset counts it as read. Without the
    // leading "G" everything moves down by one, hence 12.
    EXPECT_EQ(decode(smallImage("IF89a", 1)).printed, message("GIF Struct Error", 12));
}

TEST(GifStream, BlockIntroducers)
{
    // After the header (13 bytes) and 4 colours (12) comes the first block.
    struct Case {
        // The introducer is byte 25, counting from 0, and the message gives the offset after it,
        // 26. A trailer here comes before any image, so it is a failure with a message of its own.
        uint8_t introducer;
        std::string printed;
    } cases[] = {
        {';', message("GIF End Of File", 26)},
        {'.', message("GIF Struct Error", 26)},
        {0x00, message("GIF Struct Error", 26)},
    };
    for (const Case& c : cases) {
        GifWriter w;
        w.text("GIF89a").screen(4, 1, 4).out.push_back(c.introducer);
        // More bytes follow the introducer, so the failure is due to its value and not to the
        // input running out.
        w.bytes(smallImage("GIF89a"));
        const Decoded d = decode(w.out);
        EXPECT_FALSE(d.ok);
        EXPECT_EQ(d.printed, c.printed) << int(c.introducer);
    }
}

TEST(GifStream, StreamsCutShort)
{
    // Header 13, global table 12, comment 8 (from 25), graphic control 8
    // (from 33), descriptor 10 (from 41), local table 6 (from 51), code size
    // at 57, image data from 58.
    LzwWriter lzw(2);
    for (int c : {0, 1, 1, 0})
        lzw.code(c);
    GifWriter w;
    w.text("GIF89a").screen(4, 1, 4).comment("abcd").graphicControl(-1).image(4, 1, false, 2, 2);
    w.bytes(subBlocks(lzw.bytes())).trailer();
    // The cuts below are byte positions in this layout, so a block that moved would make them test
    // something else.
    ASSERT_EQ(w.out[25], '!');
    ASSERT_EQ(w.out[33], '!');
    ASSERT_EQ(w.out[41], ',');
    ASSERT_EQ(w.out[57], 2);

    // A cut inside an extension's blocks gives a struct error at the cut; the other cuts fail
    // without a word. For example, the comment has its length at 27 and its text from 28 to 31, so
    // a length of 29 keeps only the "a" of "abcd".
    struct Case {
        const char* where;
        size_t length;
        std::string printed;
    } cases[] = {
        {"empty", 0, ""},
        {"signature", 4, ""},
        {"screen descriptor", 10, ""},
        {"global table", 20, ""},
        {"extension label", 26, ""},
        {"comment length", 27, message("GIF Struct Error", 27)},
        {"comment sub-block", 29, message("GIF Struct Error", 29)},
        {"before comment terminator", 32, message("GIF Struct Error", 32)},
        {"graphic control block", 38, message("GIF Struct Error", 38)},
        {"image descriptor", 47, ""},
        {"local table", 55, ""},
        {"code size", 57, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const Decoded d = decode(Bytes(w.out.begin(), w.out.begin() + long(c.length)));
        EXPECT_FALSE(d.ok);
        EXPECT_EQ(d.printed, c.printed);
    }
    // The uncut stream decodes, so each failure above comes from the cut alone.
    const Decoded whole = decode(w.out);
    EXPECT_TRUE(whole.ok);
    EXPECT_EQ(whole.pixels, (std::vector<uint8_t>{0, 1, 1, 0}));
}

TEST(GifStream, NullOrNegativeInputFails)
{
    CGifReader reader;
    unsigned char* pixels = nullptr;
    int32_t size = 0;
    // The reader prints its messages to standard output, so the capture covers both calls to show
    // that neither prints.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(reader.decoder(nullptr, 100, pixels, size, nullptr));
    const Bytes file = smallImage("GIF89a");
    // A fresh reader, so that nothing left by the first failure can decide the second.
    CGifReader other;
    EXPECT_FALSE(other.decoder(file.data(), -5, pixels, size, nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(pixels, nullptr);
}

TEST(GifStream, FirstImageOnlySizedByItsOwnDescriptor)
{
    // Only these six pixels may come back: neither the offset of 5, 7 nor the second frame's
    // sixteen pixels may add to them.
    Frame first{.width = 3, .height = 2, .pixels = {1, 2, 3, 4, 5, 6}, .left = 5, .top = 7};
    Frame second{.width = 4, .height = 4, .pixels = std::vector<uint8_t>(16, 7)};
    const Decoded d = decode(encodeWithGiflib({first, second}, 8, 20, 30));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pixels, first.pixels);
}

TEST(GifStream, ColourTablesInBothModes)
{
    const platform::ColorMap& screen = platform::ColorMap::screen();
    // Gives the value expected in screen mode: the entry of the screen's colour map for colour i
    // of the table made from this seed.
    auto colourIndex = [&](int seed, int i) {
        uint8_t rgb[3];
        tableColour(seed, i, rgb);
        return screen.indexForColor(rgb[0], rgb[1], rgb[2]);
    };
    Frame global{.width = 4, .height = 1, .pixels = {0, 1, 2, 3}};
    Frame local = global;
    // The indices stay those of the global frame, so only the choice of table can make the two
    // cases differ.
    local.localColours = 4;

    struct Case {
        const char* name;
        Frame frame;
        int seed;  // the table the pixels come from
    } cases[] = {{"global", global, 1}, {"local", local, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = encodeWithGiflib({c.frame}, 8);
        const Decoded raw = decode(file, Mode::raw);
        ASSERT_TRUE(raw.ok);
        // Raw pixels are plain table indices, so a local table does not change them.
        EXPECT_EQ(raw.pixels, c.frame.pixels);
        // Raw mode always hands back the global table, 8 colours, and
        // leaves the rest of the buffer alone.
        for (int i = 0; i < 8; ++i) {
            uint8_t rgb[3];
            tableColour(1, i, rgb);
            EXPECT_EQ(raw.palette[3 * i], rgb[0]);
            EXPECT_EQ(raw.palette[3 * i + 1], rgb[1]);
            EXPECT_EQ(raw.palette[3 * i + 2], rgb[2]);
        }
        // Eight colours of three bytes fill 0 to 23, so byte 24 is the first that must keep the
        // fill value.
        EXPECT_EQ(raw.palette[24], 0xAB);

        const Decoded onScreen = decode(file, Mode::screen);
        ASSERT_TRUE(onScreen.ok);
        // Pixel i holds index i, so this checks that the frame's own table wins over the global
        // one when it has one.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(onScreen.pixels[i], colourIndex(c.seed, i)) << i;
    }
}

TEST(GifStream, WithoutGlobalTableThePaletteIsUntouched)
{
    Frame local{.width = 2, .height = 1, .pixels = {3, 1}, .localColours = 4};
    const Decoded d = decode(encodeWithGiflib({local}, 0));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{3, 1}));
    // The local table serves the image but is not handed back: the palette buffer keeps its fill
    // value throughout.
    for (uint8_t b : d.palette)
        ASSERT_EQ(b, 0xAB);
}

TEST(GifStream, IndicesBeyondTheTableHaveFixedValues)
{
    // Two colours in the table, but codes of 3 bits name colours up to 7.
    LzwWriter lzw(3);
    for (int c : {0, 1, 5, 7})
        lzw.code(c);
    GifWriter w;
    // The screen declares 2 colours while the image uses code size 3, which is how 5 and 7 can
    // occur at all.
    w.text("GIF89a").screen(4, 1, 2).image(4, 1, false, 0, 3).bytes(subBlocks(lzw.bytes())).trailer();
    EXPECT_EQ(decode(w.out, Mode::raw).pixels, (std::vector<uint8_t>{0, 1, 5, 7}));
    const Decoded onScreen = decode(w.out, Mode::screen);
    // Screen mode has no table entry to convert here and gives 0, where raw mode passes the index
    // on.
    EXPECT_EQ(onScreen.pixels[2], 0);
    EXPECT_EQ(onScreen.pixels[3], 0);

    // With no table of either kind even 0 and 1 have no entry, so the whole screen image becomes
    // 0.
    GifWriter none;
    none.text("GIF89a").screen(4, 1, 0).image(4, 1, false, 0, 3).bytes(subBlocks(lzw.bytes())).trailer();
    EXPECT_EQ(decode(none.out, Mode::raw).pixels, (std::vector<uint8_t>{0, 1, 5, 7}));
    EXPECT_EQ(decode(none.out, Mode::screen).pixels, (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(GifStream, TransparentIndexBecomes255InBothModes)
{
    LzwWriter lzw(2);
    for (int c : {0, 1, 2, 3})
        lzw.code(c);
    const Bytes data = subBlocks(lzw.bytes());
    // Builds the same image behind a list of graphic controls, each given as an index and a block
    // length. An index of -1 leaves the transparency bit clear.
    auto file = [&](std::initializer_list<std::pair<int, int>> controls) {
        GifWriter w;
        w.text("GIF89a").screen(4, 1, 4);
        for (auto [index, length] : controls)
            w.graphicControl(index, length);
        w.image(4, 1, false, 0, 2).bytes(data).trailer();
        return w.out;
    };
    uint8_t rgb[3];
    tableColour(1, 1, rgb);
    const uint8_t s1 = platform::ColorMap::screen().indexForColor(rgb[0], rgb[1], rgb[2]);

    // The index is the fourth byte of the block. A length of 3 stops short of it and makes nothing
    // transparent, while a length of 6 still holds it and the extra bytes are skipped. Of several
    // controls, the last one with the bit set decides.
    struct Case {
        const char* name;
        Bytes file;
        std::vector<uint8_t> raw;
        uint8_t screenPixel1;  // the decoded value of colour 1 in screen mode
    } cases[] = {
        {"none", file({}), {0, 1, 2, 3}, s1},
        {"index 2", file({{2, 4}}), {0, 1, 255, 3}, s1},
        {"index 1", file({{1, 4}}), {0, 255, 2, 3}, 255},
        {"later one without the bit keeps it", file({{2, 4}, {-1, 4}}), {0, 1, 255, 3}, s1},
        {"later one with the bit replaces it", file({{2, 4}, {3, 4}}), {0, 1, 2, 255}, s1},
        {"longer block", file({{0, 6}}), {255, 1, 2, 3}, s1},
        {"block too short for the index", file({{2, 3}}), {0, 1, 2, 3}, s1},
        {"empty block", file({{2, 0}}), {0, 1, 2, 3}, s1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded raw = decode(c.file, Mode::raw);
        ASSERT_TRUE(raw.ok);
        EXPECT_EQ(raw.pixels, c.raw);
        const Decoded onScreen = decode(c.file, Mode::screen);
        ASSERT_TRUE(onScreen.ok);
        EXPECT_EQ(onScreen.pixels[1], c.screenPixel1);
        // Checks both directions: the transparent pixel is 255 in both modes, and no opaque colour
        // turns into 255 on its way through the screen's map.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(onScreen.pixels[i] == 255, c.raw[i] == 255) << i;
    }
}

TEST(GifStream, ShortGraphicControlBlockAtTheVeryEnd)
{
    // The stream ends right after a one-byte graphic control block: nothing
    // past the input may be read for the index.
    for (int length : {1, 2, 3}) {
        GifWriter w;
        w.text("GIF89a").screen(4, 1, 4).text("!").out.push_back(0xF9);
        // The payload bytes are all 1, so the first one sets the transparency bit and calls for an
        // index that a block of 1 to 3 bytes does not hold.
        w.out.push_back(uint8_t(length));
        for (int i = 0; i < length; ++i)
            w.out.push_back(1);
        const Decoded d = decode(w.out);
        EXPECT_FALSE(d.ok);
        // The error stands at the very end of the input: for a length of 1 that is 13 + 12 + 2 + 1
        // + 1 = 29.
        EXPECT_EQ(d.printed, message("GIF Struct Error", int(w.out.size())));
    }
}

TEST(GifStream, PixelCountThatDoesNotFitIsRefusedSilently)
{
    // Each product is above 2147483647, the largest 32-bit signed value. 46341 is the smallest
    // side whose square is: 2147488281.
    for (auto [width, height] : {std::pair{65535, 65535}, {46341, 46341}, {65535, 32769}}) {
        GifWriter w;
        w.text("GIF89a").screen(1, 1, 4).image(width, height, false, 0, 2).bytes(subBlocks({0x44, 0x01})).trailer();
        const Decoded d = decode(w.out);
        EXPECT_FALSE(d.ok) << width << " x " << height;
        EXPECT_EQ(d.printed, "");
    }
}

// The limit refuses what lies above it the way a failed allocation does;
// at the limit, a cut stream still decodes.
TEST(GifStream, PixelLimitRefusesLargerImagesSilently)
{
    // The limit is static and shared by all readers, so the destructor puts the default back for
    // the tests that follow, however this one ends.
    struct Restore {
        ~Restore() { CGifReader::setPixelLimit(CGifReader::kDefaultPixelLimit); }
    } restore;
    EXPECT_EQ(CGifReader::pixelLimit(), int64_t(1) << 26);

    // 8193 x 8192 is 67117056, just 8192 pixels above 2^26. 4 x 3 lands exactly on its limit of 12
    // and passes, 4 x 4 does not, and an image without pixels passes even under a limit of 0.
    const struct {
        int64_t limit;
        int width, height;
        bool ok;
    } cases[] = {
        {int64_t(1) << 26, 8193, 8192, false},
        {int64_t(1) << 26, 40000, 40000, false},
        {12, 4, 3, true},
        {12, 4, 4, false},
        {0, 0, 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " under " << c.limit);
        GifWriter w;
        w.text("GIF89a").screen(1, 1, 4).image(c.width, c.height, true, 0, 2).bytes(subBlocks({0x44, 0x01}));
        // Decodes once with room for at least 12 pixels, as the yardstick for the cases that pass.
        // For a refused case this result is not used.
        CGifReader::setPixelLimit(std::max<int64_t>(c.limit, 12));
        const Decoded unlimited = decode(w.out);
        CGifReader::setPixelLimit(c.limit);
        const Decoded d = decode(w.out);
        EXPECT_EQ(d.ok, c.ok);
        // Below the limit nothing changes; above it, not even a message.
        EXPECT_EQ(d.pixels, c.ok ? unlimited.pixels : std::vector<uint8_t>{});
        EXPECT_EQ(d.printed, c.ok ? unlimited.printed : "");
    }
}

TEST(GifStream, ResultCodesKeepTheirValuesAndMessages)
{
    using Result = CGifReader::Result;
    // The last two values have no name in the enumeration. 12 is 4 + 8, so it also shows that the
    // text is chosen by the whole value and not by single bits.
    const struct {
        Result code;
        int32_t value;
        const char* text;  // null: nothing is printed
    } cases[] = {
        {Result::kOk, 0, nullptr},
        {Result::kEndOfData, 2, nullptr},
        {Result::kNotGif, 4, "Not a GIF"},
        {Result::kStructError, 8, "GIF Struct Error"},
        {Result::kEndOfFile, 16, "GIF End Of File"},
        {Result::kStackOverflow, 32, "GIF Stack Overflow"},
        {Result::kDecodingError, 64, "GIF Decoding Error"},
        {Result(1), 1, "GIF Unknown Error"},
        {Result(12), 12, "GIF Unknown Error"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(int32_t(c.code), c.value);
        const char* text = CGifReader::resultText(c.code);
        if (c.text)
            EXPECT_STREQ(text, c.text) << c.value;
        else
            EXPECT_EQ(text, nullptr) << c.value;
    }
}

TEST(GifStream, EmptyImage)
{
    GifWriter w;
    // A width of 0 leaves no pixels to decode and the data holds no codes. This counts as success
    // with an empty result, not as a cut stream.
    w.text("GIF89a").screen(1, 1, 4).image(0, 5, false, 0, 2).bytes(subBlocks({})).trailer();
    const Decoded d = decode(w.out);
    EXPECT_TRUE(d.ok);
    EXPECT_TRUE(d.pixels.empty());
}

}  // namespace
