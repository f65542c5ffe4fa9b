#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestVideo.h"
#include "app/CViewEcran.h"
#include "app/CWinEcran.h"
#include "platform/picture/ColorMap.h"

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

// Only what the view shows is kept drawn: in sight the playfield is the
// ground of the pictures in use with this frame's zorps over it, whatever
// scrolls, other pictures and zorps out of sight came before; a zorp wholly
// out of sight is not drawn, and the playfield out of sight not restored.
TEST(GameWindow, InSightThePlayfieldIsTheGroundWithThisFramesZorps)
{
    TestVideo video(&CWinEcran::open);
    testing::internal::CaptureStdout();
    const bool ok = video.init();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok);
    const SbSprite& zorp = video.sprite(3);
    const SbSprite& full = video.sprite(video.mFullFondIndex);
    struct Frame {
        uint32_t scrollX, scrollY;
        uint8_t set;
        std::vector<std::pair<int32_t, int32_t>> zorps;
    } frames[] = {
        {0, 0, 0, {{100, 100}, {700, 100}}},      // one in sight, one not
        {0, 0, 0, {{104, 100}, {620, 330}}},      // the first walks, one partly in sight
        {10, 0, 0, {{108, 100}, {700, 100}}},     // a scroll brings some of the field into sight
        {10, 0, 1, {{112, 100}}},                 // the other set of pictures
        {640, 368, 1, {{700, 400}, {100, 100}}},  // the far corner
        {0, 0, 0, {{116, 100}}},                  // back where zorps were left out of sight
    };
    bool first = true;
    for (const Frame& frame : frames) {
        SCOPED_TRACE(testing::Message() << "scroll " << frame.scrollX << "," << frame.scrollY);
        if (frame.scrollX != video.mScrollX || frame.scrollY != video.mScrollY)
            video.setScroll(frame.scrollX, frame.scrollY);
        video.mGfxSet = frame.set;
        video.clearScreen(1);
        for (const auto& [x, y] : frame.zorps)
            video.blitSpriteMask(x, y, 3, 0);
        video.redraw(1);

        const uint8_t* ground = full.mImage[frame.set];
        // The view shows 641 x 353 pixels: its frame's right and bottom included.
        for (int32_t y = int32_t(frame.scrollY); y <= int32_t(frame.scrollY) + 352 && y < 720; ++y)
            for (int32_t x = int32_t(frame.scrollX); x <= int32_t(frame.scrollX) + 640 && x < 1280; ++x) {
                uint8_t expected = ground[size_t(y) * 1280 + size_t(x)];
                for (const auto& [zx, zy] : frame.zorps)
                    if (x >= zx && x < zx + zorp.mWidth && y >= zy && y < zy + zorp.mHeight) {
                        const uint8_t dot =
                            zorp.mImage[frame.set][size_t(y - zy) * size_t(zorp.mWidth) + size_t(x - zx)];
                        expected = dot != 0 ? dot : expected;
                    }
                ASSERT_EQ(video.at(0, x, y), expected) << x << "," << y;
            }
        // A zorp partly in sight is drawn whole.
        if (frame.zorps.size() > 1 && frame.zorps[1] == std::pair<int32_t, int32_t>(620, 330)) {
            for (int32_t y = 0; y < zorp.mHeight; ++y)
                for (int32_t x = 0; x < zorp.mWidth; ++x) {
                    const uint8_t dot = zorp.mImage[0][size_t(y) * size_t(zorp.mWidth) + size_t(x)];
                    ASSERT_TRUE(dot == 0 || video.at(0, 620 + x, 330 + y) == dot) << x << "," << y;
                }
        }
        // The frame starts black: out of sight nothing was drawn nor restored.
        if (first) {
            for (int32_t y = 100; y < 100 + zorp.mHeight; ++y)
                for (int32_t x = 700; x < 700 + zorp.mWidth; ++x) {
                    ASSERT_EQ(video.at(0, x, y), 0) << x << "," << y;
                }
        }
        first = false;
    }
    dynamic_cast<CWinEcran*>(video.screen())->Quit();
}

}  // namespace
