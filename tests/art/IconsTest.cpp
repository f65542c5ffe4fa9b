// The desktop icons against the sprite they are drawn from.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Icons.h"
#include "SpriteArt.h"

namespace fs = std::filesystem;

namespace {

// Decodes with libpng's simplified API into RGBA rows, top row first. A file that cannot be opened
// records a failure, gives an empty vector and leaves width and height as the caller set them.
std::vector<uint8_t> readPng(const fs::path& path, int& width, int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> rgba;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << path << ": " << image.message;
        return rgba;
    }
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without padding, which is the size PNG_IMAGE_SIZE gave the
    // buffer.
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) << path << ": " << image.message;
    width = int(image.width);
    height = int(image.height);
    return rgba;
}

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the icon set twice for the whole suite, so that a test can compare the two sets byte for
// byte.
class IconsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        sFolder = fs::temp_directory_path() / ("zw_icons_" + std::to_string(getpid()));
        ASSERT_TRUE(writeIcons((sFolder / "first").string()));
        ASSERT_TRUE(writeIcons((sFolder / "second").string()));
    }
    static void TearDownTestSuite() { fs::remove_all(sFolder); }

    static inline fs::path sFolder;
};

TEST_F(IconsTest, EverySizeIsASquareRgbaPngWithAClearBorderAndSmoothEdges)
{
    for (int size : kIconSizes) {
        SCOPED_TRACE(size);
        const std::string name = std::to_string(size) + "x" + std::to_string(size) + ".png";
        int width = 0, height = 0;
        const std::vector<uint8_t> rgba = readPng(sFolder / "first" / name, width, height);
        // These stop the test before alpha() indexes rgba by size; after a failed open both are
        // still 0.
        ASSERT_EQ(width, size);
        ASSERT_EQ(height, size);
        EXPECT_EQ(rgba, drawIcon(size));
        EXPECT_EQ(readBytes(sFolder / "first" / name), readBytes(sFolder / "second" / name));

        // Alpha is the last of a pixel's four bytes: with size 16, pixel (2, 1) has it at (1 * 16
        // + 2) * 4 + 3 = 75.
        auto alpha = [&](int x, int y) { return rgba[(size_t(y) * size + x) * 4 + 3]; };
        int partial = 0;
        for (int i = 0; i < size; ++i) {
            EXPECT_EQ(alpha(i, 0), 0) << "top row, " << i;
            EXPECT_EQ(alpha(0, i), 0) << "left column, " << i;
        }
        // Hard edges would leave only 0 and 255 and a count of 0.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                partial += alpha(x, y) != 0 && alpha(x, y) != 255;
        EXPECT_EQ(alpha(size / 2, size / 2), 255);
        EXPECT_GT(partial, size / 2) << "the edges are not smoothed";
    }
}

TEST_F(IconsTest, TheIconIsTheWalkingZorpOfTheSprites)
{
    // At 32 pixels the icon covers what the sprite covers, but for the
    // smoothed rim.
    const Raster sprite = SpriteArt::zorp(SpriteArt::Heading::Down, 0);
    // A rim pixel counts as covered from alpha 128 up, so smoothing alone shifts few pixels.
    const std::vector<uint8_t> icon = drawIcon(32);
    int differ = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            differ += (sprite.at(x, y) != SpriteArt::kEmpty) != (icon[(size_t(y) * 32 + x) * 4 + 3] >= 128);
    // 1024 / 20 is 51 in integers, so at most 50 pixels may disagree.
    EXPECT_LT(differ, 32 * 32 / 20);
}

TEST(WindowIcon, IsTheZorpAtTwiceItsSizeWithTheEmptyColourTransparent)
{
    const fs::path path = fs::temp_directory_path() / ("zw_window_icon_" + std::to_string(getpid()) + ".gif");
    ASSERT_TRUE(writeWindowIcon(path.string()));
    const std::string bytes = readBytes(path);
    // Removed before the assertions, so a failing one leaves no file behind.
    fs::remove(path);
    // 13 bytes of signature and screen descriptor, 256 * 3 of colour table and 8 of control block
    // must exist before substr() cuts them out.
    ASSERT_GT(bytes.size(), 13u + 768u + 8u);
    EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
    // GIF stores numbers low byte first; the casts keep bytes above 127 from turning negative.
    EXPECT_EQ(uint8_t(bytes[6]) | uint8_t(bytes[7]) << 8, 64);
    EXPECT_EQ(uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8, 64);
    // The graphic control block right after the colour table: transparency
    // flag set, the empty colour as its index.
    const std::string control = bytes.substr(13 + 768, 8);
    EXPECT_EQ(uint8_t(control[0]), 0x21);
    EXPECT_EQ(uint8_t(control[1]), 0xF9);
    // Byte 3 holds the flags, transparency in its lowest bit; bytes 4 and 5 are the delay and byte
    // 6 the transparent index.
    EXPECT_EQ(uint8_t(control[3]) & 1, 1);
    EXPECT_EQ(uint8_t(control[6]), SpriteArt::kEmpty);
}

}  // namespace
