#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestVideo.h"

namespace {

constexpr uint8_t kFill = 0xEE;
constexpr int kBoxW = CVideo::kScoreWidth;
constexpr int kBoxH = CVideo::kScoreHeight;

using Box = std::vector<uint8_t>;

// The panel frame (641 x 128 at stride 644) with the panel picture, whose
// score boxes are dark green, as the engine draws it.
class ScoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        video.setFrames(1284, 721, 644, 128, kFill);
        video.newTable();
        std::vector<uint8_t> panel(640 * 128, 3);
        for (int box = 0; box < 2; ++box)
            for (int y = 0; y < kBoxH; ++y)
                for (int x = 0; x < kBoxW; ++x)
                    panel[(CVideo::kScoreBoxY[box] + y) * 640 + CVideo::kScoreBoxX + x] = CVideo::kScorePaper;
        panelSprite = video.addSprite(640, 128, panel);
        ASSERT_TRUE(video.createScoreObjects());
        drawPanel();
    }

    void drawPanel() { video.blitSpriteMask(0, 0, panelSprite, 1); }

    Box box(int which)
    {
        Box b;
        for (int y = 0; y < kBoxH; ++y)
            for (int x = 0; x < kBoxW; ++x)
                b.push_back(video.at(1, CVideo::kScoreBoxX + x, CVideo::kScoreBoxY[which] + y));
        return b;
    }

    Box show(uint16_t zorps, uint16_t shots, int which = 0)
    {
        video.setScore(zorps, shots);
        video.drawScore();
        video.redraw(2);
        return box(which);
    }

    TestVideo video;
    uint32_t panelSprite = 0;
};

// The columns of a box split into runs of columns holding ink: one per digit.
struct Glyph {
    int left, right;  // inclusive
    Box pixels;       // rows x (right - left + 1), true where inked
};

std::vector<Glyph> glyphs(const Box& b)
{
    std::vector<Glyph> out;
    auto inked = [&](int x) {
        for (int y = 0; y < kBoxH; ++y)
            if (b[y * kBoxW + x] == CVideo::kScoreInk)
                return true;
        return false;
    };
    for (int x = 0; x < kBoxW; ++x) {
        if (!inked(x))
            continue;
        Glyph g{x, x, {}};
        while (g.right + 1 < kBoxW && inked(g.right + 1))
            ++g.right;
        for (int y = 0; y < kBoxH; ++y)
            for (int c = g.left; c <= g.right; ++c)
                g.pixels.push_back(b[y * kBoxW + c] == CVideo::kScoreInk);
        out.push_back(g);
        x = g.right;
    }
    return out;
}

TEST_F(ScoreTest, NothingIsShownBeforeTheFirstScore)
{
    const Box before = box(0);
    video.drawScore();
    video.redraw(2);
    EXPECT_EQ(box(0), before);
    EXPECT_EQ(box(1), before);
}

TEST_F(ScoreTest, NumbersReadBackRightAlignedInGreenOnTheDarkBoxes)
{
    // Each digit alone gives the reference picture of that digit.
    std::vector<Box> digit(10);
    int lastRight = -1;
    for (int d = 0; d < 10; ++d) {
        const std::vector<Glyph> g = glyphs(show(d, 0));
        ASSERT_EQ(g.size(), 1u) << d;
        digit[d] = g[0].pixels;
        for (int e = 0; e < d; ++e)
            EXPECT_NE(digit[e], digit[d]) << e << " and " << d << " look alike";
        lastRight = std::max(lastRight, g[0].right);
    }
    EXPECT_LE(lastRight, kBoxW - 3);  // off the box's edge

    for (uint16_t value : {uint16_t(200), uint16_t(199), uint16_t(42), uint16_t(1000), uint16_t(65535)}) {
        SCOPED_TRACE(value);
        const Box b = show(value, uint16_t(value / 2));
        for (uint8_t p : b)
            ASSERT_TRUE(p == CVideo::kScorePaper || p == CVideo::kScoreInk);
        std::string read;
        std::vector<int> rights;
        for (const Glyph& g : glyphs(b)) {
            int found = -1;
            for (int d = 0; d < 10; ++d)
                if (digit[d] == g.pixels)
                    found = d;
            ASSERT_GE(found, 0) << "unreadable digit at column " << g.left;
            read += char('0' + found);
            rights.push_back(g.right);
        }
        EXPECT_EQ(read, std::to_string(value));
        EXPECT_EQ(glyphs(box(1)).size(), std::to_string(value / 2).size());
        // Right-aligned: the last digit sits where a lone digit does, at least 2 pixels in.
        EXPECT_EQ(glyphs(b).back().left, glyphs(show(value % 10, 0)).front().left);
        EXPECT_GE(glyphs(b).front().left, 2);
    }
}

TEST_F(ScoreTest, ScoreSurvivesAPanelRedrawWithoutANewScore)
{
    const Box zorps = show(199, 1, 0);
    const Box shots = box(1);
    ASSERT_NE(zorps, shots);
    drawPanel();  // the engine's weapon change: panel picture and icons, then redraw(2)
    ASSERT_NE(box(0), zorps);
    video.redraw(2);
    EXPECT_EQ(box(0), zorps);
    EXPECT_EQ(box(1), shots);

    // Only the two boxes are touched.
    for (uint32_t y = 0; y < 128; ++y)
        for (uint32_t x = 0; x < 644; ++x) {
            const bool inBox = x >= 432 && x < 528 && ((y >= 16 && y < 48) || (y >= 80 && y < 112));
            if (!inBox) {
                ASSERT_EQ(video.at(1, x, y), x < 640 ? 3 : kFill) << x << "," << y;
            }
        }

    // The playfield alone leaves the panel as it is.
    drawPanel();
    video.redraw(1);
    EXPECT_NE(box(0), zorps);
}

TEST_F(ScoreTest, ANewScoreReplacesTheOldDigits)
{
    const Box first = show(10, 5);
    EXPECT_EQ(video.mScoreZorp, 10);
    EXPECT_EQ(video.mScoreShoot, 5);
    const Box second = show(9, 6);
    EXPECT_NE(first, second);
    EXPECT_EQ(glyphs(second).size(), 1u);
}

}  // namespace
