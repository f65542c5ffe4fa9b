// Pictures written by giflib's encoder decode to giflib's own pixels.
#include <gtest/gtest.h>

#include <random>

#include "Decode.h"

using namespace giftest;

namespace {

enum class Pattern { flat, noise, stripes, blocks };

// The generator is local and seeded here, so the same arguments give the same picture on each run
// and a failure can be repeated. For flat the seed itself is the colour: seed 220 with 8 colours
// fills the picture with 220 % 8 = 4.
std::vector<uint8_t> picture(Pattern pattern, int width, int height, int colours, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> pixels(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t value = 0;
            switch (pattern) {
            case Pattern::flat: value = seed; break;
            case Pattern::noise: value = random(); break;
            case Pattern::stripes: value = uint32_t((x / 3 + y) ^ (x * y / 17)); break;
            // Large areas with a little noise, as in sprite art.
            case Pattern::blocks: value = uint32_t(x / 40 + y / 25 * 3) + (random() % 64 == 0 ? random() : 0); break;
            }
            // The remainder keeps each index inside a table of `colours` entries, at most 256, so
            // the cast to a byte loses nothing. In blocks, x 85 and y 60 give 2 + 2 * 3 = 8, which
            // is colour 0 of 8 when no noise is added.
            pixels[size_t(y) * size_t(width) + size_t(x)] = uint8_t(value % uint32_t(colours));
        }
    }
    return pixels;
}

// Checks the first image only. An ASSERT here leaves just this helper, so the caller's loop goes
// on with its next file; `what` has to name the case in the message.
void expectSameAsGiflib(const Bytes& file, const Frame& first, const char* what)
{
    int width = 0, height = 0;
    const std::vector<uint8_t> reference = decodeWithGiflib(file, width, height);
    ASSERT_EQ(reference.size(), size_t(first.width) * size_t(first.height)) << what;
    // If giflib did not give back the pixels it was handed, the input would be at fault and the
    // comparison below would say nothing about the decoder.
    ASSERT_EQ(reference, first.pixels) << what;  // giflib round trip sanity

    const Decoded raw = decode(file, Mode::raw);
    ASSERT_TRUE(raw.ok) << what;
    EXPECT_EQ(raw.printed, "") << what;
    ASSERT_EQ(raw.pixels.size(), reference.size()) << what;
    size_t wrong = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
        // Raw mode gives 255 for the transparent index. The comparison is made as int so that -1,
        // for no transparency, matches no index, not even 255.
        const uint8_t expected = int(reference[i]) == first.transparent ? 255 : reference[i];
        // The count goes up for each differing pixel, but only the first three are printed; the
        // total is checked after the loop.
        if (raw.pixels[i] != expected && wrong++ < 3)
            ADD_FAILURE() << what << ": pixel " << i << " is " << int(raw.pixels[i]) << ", giflib "
                          << int(expected);
    }
    EXPECT_EQ(wrong, 0u) << what;
}

TEST(GifAgainstGiflib, SizesTablesAndInterlace)
{
    // Heights 1 and 3 leave interlace passes without rows, as the second pass starts at row 4, the
    // third at row 2 and the fourth at row 1.
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 3}, {7, 5}, {64, 1}, {1, 64}, {333, 17}, {1023, 9}, {641, 47}};
    for (auto [width, height] : sizes) {
        for (int bits = 1; bits <= 8; ++bits) {  // minimum code sizes 2 to 8
            const int colours = 1 << bits;
            for (Pattern pattern : {Pattern::flat, Pattern::noise, Pattern::stripes, Pattern::blocks}) {
                for (bool interlaced : {false, true}) {
                    Frame frame{.width = width, .height = height, .pixels = {}, .interlaced = interlaced};
                    // The seed does not depend on `interlaced`, so both row orders carry the same
                    // picture.
                    frame.pixels = picture(pattern, width, height, colours, uint32_t(width * 31 + bits));
                    const std::string what = std::to_string(width) + "x" + std::to_string(height) + ", " +
                                             std::to_string(colours) + " colours, pattern " +
                                             std::to_string(int(pattern)) + (interlaced ? ", interlaced" : "");
                    expectSameAsGiflib(encodeWithGiflib({frame}, colours), frame, what.c_str());
                }
            }
        }
    }
}

TEST(GifAgainstGiflib, LocalTablesTransparencyAndSeveralImages)
{
    struct Case {
        const char* name;
        int globalColours;
        std::vector<Frame> frames;
    };
    Frame local{.width = 97, .height = 31, .pixels = {}, .localColours = 16, .interlaced = true};
    local.pixels = picture(Pattern::blocks, 97, 31, 16, 3);
    Frame transparent{.width = 50, .height = 20, .pixels = {}, .transparent = 5};
    transparent.pixels = picture(Pattern::stripes, 50, 20, 8, 4);
    Frame other{.width = 10, .height = 10, .pixels = {}, .left = 3, .top = 4};
    other.pixels = picture(Pattern::noise, 10, 10, 8, 5);
    // `local` has indices up to 15, which fit its own table of 16 but not the global one of 8. The
    // cases with several images check that what follows the first does not disturb it.
    const Case cases[] = {
        {"local table, no global", 0, {local}},
        {"local table over a global one", 256, {local}},
        {"transparent index", 8, {transparent}},
        {"first of three images", 8, {transparent, other, local}},
        {"second image larger", 8, {other, transparent}},
    };
    for (const Case& c : cases)
        expectSameAsGiflib(encodeWithGiflib(c.frames, c.globalColours, 120, 80), c.frames.front(), c.name);
}

TEST(GifAgainstGiflib, LargePictures)
{
    for (bool interlaced : {false, true}) {
        // The two pictures strain the code table in opposite ways. Noise adds an entry with nearly
        // every code, so the table fills again and again. A flat picture of 601,699 pixels takes
        // only about 1,100 codes, whose strings grow to over a thousand pixels.
        Frame frame{.width = 1999, .height = 301, .pixels = {}, .interlaced = interlaced};
        frame.pixels = picture(Pattern::noise, frame.width, frame.height, 256, 7);
        expectSameAsGiflib(encodeWithGiflib({frame}, 256), frame, interlaced ? "noise, interlaced" : "noise");
        frame.pixels = picture(Pattern::flat, frame.width, frame.height, 256, 9);
        expectSameAsGiflib(encodeWithGiflib({frame}, 256), frame, interlaced ? "flat, interlaced" : "flat");
    }
}

}  // namespace
