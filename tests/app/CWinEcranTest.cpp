/*
 * Checks the game window against the real platform layer: the layout and views that init() builds,
 * the 8-bit frame memory behind the two views, and the pixels that reach the composed frame. The
 * fixture hands its tests an initialised window and keeps the trace init() printed. Rect's right
 * and bottom edges are inclusive, so Rect(0, 0, 640, 499) covers 641 x 500 pixels; the sizes,
 * strides and loop limits below rest on that.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/CViewEcran.h"
#include "app/CWinEcran.h"
#include "platform/input/Cursor.h"
#include "platform/menu/MenuBar.h"
#include "platform/picture/ColorMap.h"

using platform::Rect;

namespace {

// The pixel CopyFrame should hold for a palette index: the screen colour map's colour packed as
// ARGB, with alpha forced to opaque whatever the map says.
uint32_t screenArgb(uint8_t index)
{
    platform::rgb_color c = platform::ColorMap::screen().colorForIndex(index);
    return 0xFF000000u | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
}

class CWinEcranTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Made with new because Quit() disposes of the window; deleting it as well would free it
        // twice.
        mWindow = new CWinEcran(Rect(100, 30, 740, 510), "Zorpwack");
        testing::internal::CaptureStdout();
        ASSERT_TRUE(mWindow->init());
        fflush(stdout);
        mInitTrace = testing::internal::GetCapturedStdout();
    }
    void TearDown() override
    {
        if (mWindow)
            mWindow->Quit();
    }

    CWinEcran* mWindow = nullptr;
    std::string mInitTrace;
};

}  // namespace

TEST_F(CWinEcranTest, InitBuildsTheBarAndBothViewsAndShowsTheWindow)
{
    EXPECT_EQ(mInitTrace, "CWinEcran::init\nCViewEcran::init\nCViewEcran::init\n");
    EXPECT_FALSE(mWindow->IsHidden());
    // The constructor asked for 480 units of height (30 to 510). init() adds 19 for the menu bar,
    // whose rows are 0 to 18, so the bottom edge becomes 510 + 19 = 529.
    EXPECT_EQ(mWindow->Frame(), Rect(100, 30, 740, 529));
    EXPECT_EQ(mWindow->Bounds(), Rect(0, 0, 640, 499));

    auto* bar = dynamic_cast<platform::MenuBar*>(mWindow->FindView("MainMenuBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Frame(), Rect(0, 0, 640, 18));
    ASSERT_NE(mWindow->mEcran1, nullptr);
    ASSERT_NE(mWindow->mEcran2, nullptr);
    EXPECT_STREQ(mWindow->mEcran1->Name(), "ecran1");
    EXPECT_STREQ(mWindow->mEcran2->Name(), "ecran2");
    // The rows add up without overlap: 19 for the bar, 353 for the playfield (19 to 371) and 128
    // for the panel (372 to 499) make 500.
    EXPECT_EQ(mWindow->mEcran1->Frame(), Rect(0, 19, 640, 371));
    EXPECT_EQ(mWindow->mEcran2->Frame(), Rect(0, 372, 640, 499));
    // The crosshair over the playfield only.
    ASSERT_NE(mWindow->mEcran1->ViewCursor(), nullptr);
    EXPECT_TRUE(mWindow->mEcran1->ViewCursor()->IsValid());
    EXPECT_EQ(mWindow->mEcran2->ViewCursor(), nullptr);
    EXPECT_EQ(bar->ViewCursor(), nullptr);
    EXPECT_EQ(mWindow->mEcran1->mBitmapRect, Rect(0, 0, 1280, 720));
    EXPECT_EQ(mWindow->mEcran2->mBitmapRect, Rect(0, 0, 640, 127));
    platform::rgb_color black = mWindow->mEcran1->ViewColor();
    EXPECT_EQ(black.red + black.green + black.blue, 0);
    EXPECT_EQ(black.alpha, 255);
}

TEST_F(CWinEcranTest, FrameMemoryIsZeroedAndSizedStrideTimesRows)
{
    struct Case {
        CViewEcran* view;
        uint32_t stride;
        uint32_t rows;
    };
    // A row is padded to a multiple of four bytes: 1281 pixels take 1284 bytes and 641 take 644.
    // The zero check runs over the padding too.
    for (const Case& c : {Case{mWindow->mEcran1, 1284, 721}, Case{mWindow->mEcran2, 644, 128}}) {
        unsigned char* base = nullptr;
        uint32_t length = 0, bytesPerRow = 0;
        ASSERT_TRUE(c.view->getVideoBase(base, length, bytesPerRow));
        EXPECT_EQ(bytesPerRow, c.stride);
        EXPECT_EQ(length, c.stride * c.rows);
        for (uint32_t i = 0; i < length; ++i)
            ASSERT_EQ(base[i], 0) << c.view->Name() << " byte " << i;
    }
}

TEST(CViewEcran, GetVideoBaseWithoutABitmapLeavesTheOutputsAlone)
{
    // init() is not called on this view, so it has no bitmap to offer. The odd starting values
    // show whether a failed call wrote to its outputs.
    CViewEcran view(true, Rect(0, 19, 1280, 739), Rect(0, 19, 1280, 739), "ecran1");
    unsigned char marker = 0;
    unsigned char* base = &marker;
    uint32_t length = 7, bytesPerRow = 9;
    EXPECT_FALSE(view.getVideoBase(base, length, bytesPerRow));
    EXPECT_EQ(base, &marker);
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(bytesPerRow, 9u);
}

TEST_F(CWinEcranTest, DrawShowsTheScrolledPartOfThePlayfieldAndTheWholePanel)
{
    unsigned char* play = nullptr;
    unsigned char* panel = nullptr;
    uint32_t length = 0, playStride = 0, panelStride = 0;
    ASSERT_TRUE(mWindow->mEcran1->getVideoBase(play, length, playStride));
    ASSERT_TRUE(mWindow->mEcran2->getVideoBase(panel, length, panelStride));
    // The pattern changes with both x and y, so a picture shifted either way shows up. The
    // playfield uses indices 0 to 215 and the panel 236 to 254, so the two can't be mistaken for
    // each other.
    for (uint32_t y = 0; y < 721; ++y)
        for (uint32_t x = 0; x < 1281; ++x)
            play[y * playStride + x] = uint8_t((x / 3 + y) % 216);
    for (uint32_t y = 0; y < 128; ++y)
        for (uint32_t x = 0; x < 641; ++x)
            panel[y * panelStride + x] = uint8_t(236 + (x + y) % 19);

    mWindow->setScroll(640, 360);  // the engine's first scroll
    // Scrolling moves the view's bounds, not its frame: 640 + 640 = 1280 is the bitmap's last
    // column, and 360 + 352 = 712 is still within its 721 rows.
    EXPECT_EQ(mWindow->mEcran1->Bounds(), Rect(640, 360, 1280, 712));
    mWindow->mEcran1->Draw(mWindow->mEcran1->mBitmapRect);
    mWindow->mEcran2->Draw(mWindow->mEcran2->mBitmapRect);
    ASSERT_TRUE(mWindow->Sync());

    std::vector<uint32_t> frame;
    int width = 0, height = 0;
    mWindow->CopyFrame(frame, width, height);
    ASSERT_EQ(width, 641);
    ASSERT_EQ(height, 500);
    // Window row 19 + y shows bitmap row 360 + y, from column 640. The last pixel compared, window
    // (640, 371), is bitmap (1280, 712).
    for (int y = 0; y < 353; ++y)
        for (int x = 0; x < 641; ++x)
            ASSERT_EQ(frame[size_t((19 + y) * width + x)], screenArgb(play[(360 + y) * playStride + 640 + x]))
                << "playfield " << x << "," << y;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 641; ++x)
            ASSERT_EQ(frame[size_t((372 + y) * width + x)], screenArgb(panel[y * panelStride + x]))
                << "panel " << x << "," << y;
}

// Uses its own window rather than the fixture's, whose TearDown would call Quit() a second time on
// a destroyed object.
TEST(CWinEcran, QuittingDisposesOfTheWindowWithItsViews)
{
    auto* window = new CWinEcran(Rect(100, 30, 740, 510), "Zorpwack");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(window->init());
    window->Quit();
    fflush(stdout);
    std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_NE(trace.find("CWinEcran::~CWinEcran -- destructor\n"), std::string::npos);
}
