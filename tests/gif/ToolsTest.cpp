// gifdump, run as the user runs it, and the saved fuzz findings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Decode.h"
#include "platform/picture/ColorMap.h"
#include "support/TempFolder.h"
#include "support/TestSupport.h"

using namespace giftest;
namespace fs = std::filesystem;

namespace {

// Each test gets its own fixture object, and so its own TempFolder for inputs and outputs.
class Gifdump : public testing::Test {
protected:
    fs::path write(const std::string& name, const Bytes& bytes) { return mFolder.write(name, bytes); }
    int run(const std::string& arguments)
    {
        const std::string command = std::string(GIFDUMP) + " " + arguments + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, so it has to be unpacked. The -1
        // matches neither the 0 nor the 1 the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Must stay declared before mDir, whose initialiser calls mFolder.path().
    TempFolder mFolder{"gifdump_test"};
    const fs::path mDir = mFolder.path();
};

TEST_F(Gifdump, WritesThePixelsAsPgm)
{
    Frame frame{.width = 3, .height = 2, .pixels = {0, 1, 2, 3, 4, 7}, .transparent = 4};
    const fs::path in = write("in.gif", encodeWithGiflib({frame}, 8));
    const fs::path out = mDir / "out.pgm";

    ASSERT_EQ(run(in.string() + " " + out.string()), 0);
    // The length 6 is spelled out because the pixel data starts with a zero byte, which would end
    // a plain C string. Index 4 is the transparent one and comes out as 0xff; the others are
    // written unchanged.
    EXPECT_EQ(readFile(out), std::string("P5\n3 2\n255\n") + std::string("\x00\x01\x02\x03\xff\x07", 6));

    ASSERT_EQ(run("--screen " + in.string() + " " + out.string()), 0);
    std::string expected = "P5\n3 2\n255\n";
    for (uint8_t index : frame.pixels) {
        uint8_t rgb[3];
        tableColour(1, index, rgb);
        // Seed 1 must match the global table the encoder wrote, or the expected colours would
        // differ.
        expected += index == 4 ? char(255) : char(platform::ColorMap::screen().indexForColor(rgb[0], rgb[1], rgb[2]));
    }
    EXPECT_EQ(readFile(out), expected);
}

TEST_F(Gifdump, FailsWithoutWritingAFile)
{
    const fs::path bad = write("bad.gif", Bytes{'G', 'I', 'F', '8', '8', 'a', 0, 0});
    const fs::path out = mDir / "out.pgm";
    EXPECT_EQ(run(bad.string() + " " + out.string()), 1);
    EXPECT_EQ(run((mDir / "missing.gif").string() + " " + out.string()), 1);
    // Leaves out the output path, which must also give exit code 1.
    EXPECT_EQ(run(bad.string()), 1);
    EXPECT_FALSE(fs::exists(out));
}

// Inputs the fuzzer once found trouble with: each must decode or fail
// cleanly in both modes (the sanitizer builds watch the memory).
TEST(GifRegressions, SavedFindingsDecodeSafely)
{
    int files = 0;
    for (const auto& entry : fs::directory_iterator(GIF_REGRESSIONS)) {
        SCOPED_TRACE(entry.path().filename().string());
        const Bytes file = readBytes(entry.path());
        for (Mode mode : {Mode::raw, Mode::screen}) {
            const Decoded d = decode(file, mode);
            if (d.ok) {
                // Caps a decoded picture at 2^26 = 67,108,864 pixels.
                EXPECT_LE(d.pixels.size(), size_t(1) << 26);
            }
        }
        ++files;
    }
    // An empty folder would otherwise let the test pass without decoding anything.
    EXPECT_GT(files, 0);
}

}  // namespace
