/*
 * Covers how a video object starts and ends: init beside an executable whose picture folder is
 * missing, a link or empty, and destruction with and without loaded pictures. The fixture builds
 * each folder layout under a temporary root. The exact stdout trace shows how far init got before
 * it failed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "GifFiles.h"
#include "TestVideo.h"
#include "platform/picture/ColorMap.h"
#include "support/TempFolder.h"

namespace {

// A folder with a stand-in executable "zorpwack" and, when asked, an image
// folder whose pictures load.
class LifeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(root.path().empty()); }

    // Writes two of the three pictures that loadSprite() is given. marbo_zorpwack.gif is left out,
    // and loading is still expected to succeed. One colour throughout is enough, as no test here
    // looks at the pixels.
    void writePictures(const std::string& dir)
    {
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        std::vector<platform::rgb_color> palette(256, platform::rgb_color{0, 102, 0, 255});
        std::vector<uint8_t> pixels(640 * 480, 3);
        ASSERT_TRUE(writeGif(dir + "/tvk4_zorpwack.gif", 640, 480, palette, pixels));
        ASSERT_TRUE(writeGif(dir + "/marbo_zorpfond.gif", 640, 480, palette, pixels));
    }

    // An empty file will do: it only has to exist so that the entry has a place beside which the
    // image folder is sought.
    platform::Entry executable()
    {
        const std::string path = root.path() + "/zorpwack";
        FILE* f = fopen(path.c_str(), "w");
        if (f != nullptr)
            fclose(f);
        platform::Entry entry;
        EXPECT_EQ(entry.SetTo(path), platform::kOk);
        return entry;
    }

    TempFolder root;
};

TEST_F(LifeTest, InitWithoutUsablePicturesFailsBeforeAnyWindow)
{
    enum Folder { kNone, kEmpty, kLinkToPictures };
    struct Case {
        Folder folder;
        // A trace that ends after the first line means the folder was rejected; a loadSprite line
        // means it was opened and the picture failed.
        const char* output;
    };
    const Case cases[] = {
        {kNone, "CVideo::init\n"},
        {kLinkToPictures, "CVideo::init\n"},  // the folder is looked up without following links
        {kEmpty, "CVideo::init\nloadSprite \"tvk4_zorpwack.gif\"\nCan't load sprites\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        // Holds the real pictures outside root, so the link is the only way to reach them. It is
        // fresh for each case.
        TempFolder elsewhere;
        const std::string img = root.path() + "/zorpwack_img";
        // Clears what the previous case left; a link is removed itself, not followed.
        std::filesystem::remove_all(img);
        if (c.folder == kEmpty) {
            ASSERT_EQ(mkdir(img.c_str(), 0755), 0);
        }
        if (c.folder == kLinkToPictures) {
            writePictures(elsewhere.path() + "/pictures");
            ASSERT_EQ(symlink((elsewhere.path() + "/pictures").c_str(), img.c_str()), 0);
        }
        TestVideo video;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(video.initBeside(executable()));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
        EXPECT_EQ(video.screen(), nullptr);
    }
}

TEST_F(LifeTest, DestroyingALoadedObjectFreesTheSharedBackgroundOnce)
{
    writePictures(root.path() + "/zorpwack_img");
    auto* video = new TestVideo;
    ASSERT_TRUE(video->openImageFolder(root.path() + "/zorpwack_img"));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(video->loadSprite("tvk4_zorpwack.gif", "marbo_zorpwack.gif", "marbo_zorpfond.gif"));
    const SbSprite& full = video->sprite(38);
    // Both picture sets point to the same pixels for this sprite, so a destructor that freed each
    // set's image separately would free this one twice.
    EXPECT_EQ(full.mImage[0], full.mImage[1]);
    testing::internal::GetCapturedStdout();

    testing::internal::CaptureStdout();
    // Deletes through the base type, which relies on CVideo's destructor being virtual.
    delete static_cast<CVideo*>(video);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CVideo::~CVideo -- destructor\n");
}

// Neither init() nor loadSprite() has run, so the destructor must cope with members still in their
// initial state.
TEST(Life, ANewObjectHoldsNothingAndDestroysQuietly)
{
    auto* video = new TestVideo;
    testing::internal::CaptureStdout();
    delete video;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CVideo::~CVideo -- destructor\n");
}

}  // namespace
