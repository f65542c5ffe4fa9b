#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestVideo.h"
#include "app/CViewEcran.h"
#include "app/CWinEcran.h"
#include "platform/ColorMap.h"

namespace {

uint32_t screenArgb(uint8_t index)
{
    const platform::rgb_color c = platform::ColorMap::screen().colorForIndex(index);
    return 0xFF000000u | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
}

// The real start-up: the generated pictures beside this executable, the
// game window under the dummy video driver.
TEST(GameWindow, InitLoadsTheRealPicturesAndDrawsThroughTheWindowsFrames)
{
    TestVideo video(&CWinEcran::open);
    testing::internal::CaptureStdout();
    const bool ok = video.init();
    fflush(stdout);
    const std::string trace = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok) << trace;
    EXPECT_EQ(trace,
              "CVideo::init\nloadSprite \"tvk4_zorpwack.gif\"\nloadSprite \"marbo_zorpwack.gif\"\nloadSprite \"marbo_zorpfond.gif\"\n"
              "CWinEcran::init\nCViewEcran::init\nCViewEcran::init\n");
    auto* window = dynamic_cast<CWinEcran*>(video.screen());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(video.mBytesPerRow[0], 1284u);
    EXPECT_EQ(video.mVideoSize[0], 1284u * 721);
    EXPECT_EQ(video.mBytesPerRow[1], 644u);
    EXPECT_EQ(video.mVideoSize[1], 644u * 128);
    EXPECT_EQ(video.mNbSprites, 39u);

    // The panel picture leaves the two score boxes dark green for the digits.
    const SbSprite& panel = video.sprite(21);
    for (int box = 0; box < 2; ++box)
        for (int y = 0; y < CVideo::kScoreHeight; ++y)
            for (int x = 0; x < CVideo::kScoreWidth; ++x)
                ASSERT_EQ(panel.mImage[0][(CVideo::kScoreBoxY[box] + y) * 640 + CVideo::kScoreBoxX + x],
                          CVideo::kScorePaper)
                    << "box " << box << " at " << x << "," << y;

    // One frame as the engine draws it.
    video.clearScreen(3);
    video.blitSpriteMask(700, 400, 2, 0);
    video.blitSpriteMask(0, 0, 21, 1);
    video.blitSpriteMask(0, 0, 30, 1);
    video.setScroll(640, 360);
    video.setScore(200, 0);
    video.drawScore();
    video.redraw(3);
    ASSERT_TRUE(window->Sync());
    EXPECT_EQ(window->mEcran1->Bounds(), platform::Rect(640, 360, 1280, 712));

    std::vector<uint32_t> frame;
    int width = 0, height = 0;
    window->CopyFrame(frame, width, height);
    ASSERT_EQ(width, 641);
    ASSERT_EQ(height, 500);
    for (int y = 0; y < 353; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(frame[size_t(19 + y) * width + x], screenArgb(video.at(0, 640 + x, 360 + y))) << x << "," << y;
    int ink = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint32_t shown = frame[size_t(372 + y) * width + x];
            ASSERT_EQ(shown, screenArgb(video.at(1, x, y))) << x << "," << y;
            ink += shown == screenArgb(CVideo::kScoreInk) && x >= CVideo::kScoreBoxX;
        }
    EXPECT_GT(ink, 0);

    // Frames after it send only what changed: a zorp walking, a corpse
    // stamped into the ground, nothing left to draw, a pause's plate and the
    // frame after it, the other pictures and back, the quitting's dimmed
    // field. The window must show the playfield as it is after each, with
    // nothing left behind.
    struct Step {
        int32_t x, y;  // -1: no zorp this frame
        bool stamp;
        uint8_t set;         // the pictures drawn from
        const char* banner;  // written over the frame, or none
        bool dim;
    } steps[] = {
        {708, 404, false, 0, nullptr, false},   {716, 410, true, 0, nullptr, false},
        {-1, -1, false, 0, nullptr, false},     {-1, -1, false, 0, nullptr, false},
        {720, 404, false, 0, "PAUSED", false},  {724, 404, false, 0, nullptr, false},
        {728, 404, false, 1, nullptr, false},   {732, 404, false, 0, nullptr, false},
        {736, 404, false, 0, "QUITTING", true},
    };
    for (const Step& step : steps) {
        video.mGfxSet = step.set;
        video.clearScreen(1);
        if (step.stamp)
            video.blitSpriteFond(step.x + 40, step.y, 18);
        if (step.x >= 0)
            video.blitSpriteMask(step.x, step.y, 3, 0);
        if (step.dim)
            video.dimPlayfield();
        if (step.banner)
            video.drawBanner(step.banner);
        video.redraw(1);
        ASSERT_TRUE(window->Sync());
        window->CopyFrame(frame, width, height);
        for (int y = 0; y < 352; ++y)
            for (int x = 0; x < 640; ++x)
                ASSERT_EQ(frame[size_t(19 + y) * width + x], screenArgb(video.at(0, 640 + x, 360 + y)))
                    << "after a zorp at " << step.x << ": " << x << "," << y;
    }

    window->Quit();
}

}  // namespace
