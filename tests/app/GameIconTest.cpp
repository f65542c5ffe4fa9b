// The window icon as the game reads it: the generated file beside the
// executable, and what a missing or damaged one costs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/GameIcon.h"
#include "platform/files/Directory.h"
#include "platform/files/Entry.h"
#include "platform/picture/ColorMap.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file through stream iterators. A file that cannot be opened gives an empty
// vector instead of an error, so callers check the size before they index or cut the bytes.
std::vector<uint8_t> readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path binFolder()
{
    // Resolving the link of the running executable makes the lookup independent of the working
    // directory.
    return fs::read_symlink("/proc/self/exe").parent_path();
}

TEST(GameIcon, TheGeneratedIconIsA64PixelZorpOnATransparentGround)
{
    GameIcon icon;
    ASSERT_TRUE(icon.loadBesideApp());
    ASSERT_EQ(icon.Width(), 64);
    ASSERT_EQ(icon.Height(), 64);
    const std::vector<uint32_t> pixels = icon.TakePixels();
    // Pixels lie row by row, 64 to a row: index 63 ends the first row, 64 * 63 = 4032 starts the
    // last one, and 32 * 64 + 32 = 2080 is near the centre.
    ASSERT_EQ(pixels.size(), 64u * 64u);
    EXPECT_EQ(pixels[0], 0u);
    EXPECT_EQ(pixels[63], 0u);
    EXPECT_EQ(pixels[64 * 63], 0u);
    EXPECT_EQ(pixels[32 * 64 + 32] >> 24, 0xFFu);
    // Every pixel is either clear or one of the screen's colours, opaque.
    const auto& map = platform::ColorMap::screen();
    for (uint32_t p : pixels) {
        if (p == 0)
            continue;
        ASSERT_EQ(p >> 24, 0xFFu);
        // The colour goes to a palette index and back. Only an exact palette colour returns
        // unchanged, so a merely similar shade fails the comparison.
        const uint8_t index = map.indexForColor(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
        const platform::rgb_color& c = map.colorForIndex(index);
        ASSERT_EQ(0xFF000000u | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue, p);
    }
}

// Gives each test a folder of its own under /tmp, opened as the Directory that GameIcon::load
// reads from. It starts empty; a test puts its own file or link in.
class IconFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zorpwack-icon-XXXXXX";
        // mkdtemp replaces the X characters in place, which is why the pattern is a writable array
        // and not a string constant.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mRoot = pattern;
        platform::Entry entry;
        ASSERT_EQ(entry.SetTo(mRoot.string()), platform::kOk);
        ASSERT_EQ(mFolder.SetTo(entry), platform::kOk);
    }
    void TearDown() override
    {
        // The overload taking an error code does not throw on a failed removal, so cleaning up
        // cannot fail a test.
        std::error_code ignored;
        fs::remove_all(mRoot, ignored);
    }
    void write(const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(mRoot / GameIcon::kFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    fs::path mRoot;
    platform::Directory mFolder;
};

TEST_F(IconFolder, AMissingIconIsPassedOverQuietly)
{
    testing::internal::CaptureStderr();
    GameIcon icon;
    EXPECT_FALSE(icon.load(mFolder));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(IconFolder, ADamagedIconCostsOneLineOnStandardError)
{
    std::vector<uint8_t> bytes = readBytes(binFolder() / "zorpwack_img" / GameIcon::kFileName);
    ASSERT_GT(bytes.size(), 100u);
    // Twenty bytes keep the 13 bytes of GIF signature and screen description and only seven of
    // what follows.
    bytes.resize(20);
    write(bytes);
    testing::internal::CaptureStderr();
    GameIcon icon;
    EXPECT_FALSE(icon.load(mFolder));
    const std::string err = testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the reason after the last colon is left open.
    EXPECT_EQ(err.rfind("zorpwack: cannot use the window icon: " + (mRoot / GameIcon::kFileName).string() + ": ", 0),
              0u)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(icon.Width(), 0);
}

TEST_F(IconFolder, ALinkIsRefused)
{
    // The link points to the intact icon, so a refusal can only come from its being a link, not
    // from its contents.
    fs::create_symlink(binFolder() / "zorpwack_img" / GameIcon::kFileName, mRoot / GameIcon::kFileName);
    testing::internal::CaptureStderr();
    GameIcon icon;
    EXPECT_FALSE(icon.load(mFolder));
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

// Damaged bytes are refused with a reason and never read out of bounds.
TEST(GameIcon, DamagedBytesAreRefusedWithAReason)
{
    const std::vector<uint8_t> good = readBytes(binFolder() / "zorpwack_img" / GameIcon::kFileName);
    // The size check comes first because the cases below take iterators up to 400 bytes into the
    // file.
    ASSERT_GT(good.size(), 800u);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"header only", {good.begin(), good.begin() + 13}},
        {"cut in the colour table", {good.begin(), good.begin() + 400}},
    };
    std::vector<uint8_t> zeroWidth = good;
    // In a GIF the screen width sits in bytes 6 and 7 and the height in bytes 8 and 9, low byte
    // first.
    zeroWidth[6] = zeroWidth[7] = 0;
    cases.push_back({"zero width", zeroWidth});
    std::vector<uint8_t> wider = good;
    wider[6] = 65;  // the screen says 65, the image holds 64
    cases.push_back({"image smaller than its screen", wider});
    std::vector<uint8_t> huge = good;
    // Only the high bytes change: a width of 64 becomes 0xFF40, or 65344, and the height likewise.
    huge[7] = huge[9] = 0xFF;
    cases.push_back({"too large", huge});
    std::vector<uint8_t> notGif = good;
    notGif[0] = 'J';
    cases.push_back({"not a GIF", notGif});

    for (const Case& c : cases) {
        GameIcon icon;
        std::string why;
        EXPECT_FALSE(icon.decode(c.bytes, why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
        // A failed decode must leave no pixels behind, not even those read before the damage was
        // met.
        EXPECT_TRUE(icon.TakePixels().empty()) << c.name;
    }
    // The untouched bytes must decode, which shows that the refusals above come from the changes
    // made to them.
    GameIcon icon;
    std::string why;
    EXPECT_TRUE(icon.decode(good, why)) << why;
}

}  // namespace
