#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/picture/FrameScaler.h"

using platform::FrameScaler;

namespace {

// The game's frame, menu bar included.
constexpr int kFrameWidth = 641;
constexpr int kFrameHeight = 500;

struct Screen {
    int width;
    int height;
    bool fill;
    int factor;  // the whole factor
};

std::string nameOf(const testing::TestParamInfo<Screen>& info)
{
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
           (info.param.fill ? "_fill" : "_exact");
}

class ScreenSizes : public testing::TestWithParam<Screen> {};

}  // namespace

// Whatever the screen and the mode, every frame pixel owns a block of whole
// screen pixels, the blocks tile the shown picture, and a pointer anywhere in
// a block maps back to its frame pixel; the picture drawn there is that pixel
// (or, filled, mostly that pixel, blended only along the seams).
TEST_P(ScreenSizes, EveryFramePixelsBlockOnScreenMapsBackToItAndShowsIt)
{
    const Screen screen = GetParam();
    FrameScaler scaler;
    scaler.Fit(kFrameWidth, kFrameHeight, screen.width, screen.height, screen.fill);
    EXPECT_EQ(scaler.Factor(), screen.factor);
    const int shownWidth = scaler.ShownWidth(), shownHeight = scaler.ShownHeight();
    if (screen.fill) {
        // As large as fits, the frame's aspect kept to the rounding.
        EXPECT_TRUE(shownWidth == screen.width || shownHeight == screen.height);
        EXPECT_LE(std::abs(2 * (int64_t(shownWidth) * kFrameHeight - int64_t(shownHeight) * kFrameWidth)),
                  std::max(kFrameWidth, kFrameHeight));
    } else {
        EXPECT_EQ(shownWidth, kFrameWidth * screen.factor);
        EXPECT_EQ(shownHeight, kFrameHeight * screen.factor);
    }
    ASSERT_LE(scaler.OffsetX() + shownWidth, screen.width);
    ASSERT_LE(scaler.OffsetY() + shownHeight, screen.height);
    EXPECT_LE(std::abs(screen.width - shownWidth - 2 * scaler.OffsetX()), 1);
    EXPECT_LE(std::abs(screen.height - shownHeight - 2 * scaler.OffsetY()), 1);

    // The frame pixel under each screen column and row, outside the frame for the border.
    std::vector<int> column(size_t(screen.width)), row(size_t(screen.height));
    for (int x = 0; x < screen.width; ++x) {
        int unused = 0;
        scaler.ToFrame(x, 0, column[size_t(x)], unused);
        if (x < scaler.OffsetX()) {
            ASSERT_LT(column[size_t(x)], 0) << "border column " << x;
        } else if (x >= scaler.OffsetX() + shownWidth) {
            ASSERT_GE(column[size_t(x)], kFrameWidth) << "border column " << x;
        }
    }
    for (int y = 0; y < screen.height; ++y) {
        int unused = 0;
        scaler.ToFrame(0, y, unused, row[size_t(y)]);
        if (y < scaler.OffsetY()) {
            ASSERT_LT(row[size_t(y)], 0) << "border row " << y;
        } else if (y >= scaler.OffsetY() + shownHeight) {
            ASSERT_GE(row[size_t(y)], kFrameHeight) << "border row " << y;
        }
    }
    // Each frame pixel's block starts where ToTarget says and ends where the next one's starts.
    for (int i = 0; i <= kFrameWidth; ++i) {
        int start = 0, end = 0, unused = 0;
        scaler.ToTarget(i, 0, start, unused);
        if (i == kFrameWidth) {
            EXPECT_EQ(start, scaler.OffsetX() + shownWidth);
            break;
        }
        scaler.ToTarget(i + 1, 0, end, unused);
        ASSERT_LT(start, end) << "frame column " << i;
        for (int x = start; x < end; ++x)
            ASSERT_EQ(column[size_t(x)], i) << "screen column " << x;
    }
    for (int i = 0; i <= kFrameHeight; ++i) {
        int start = 0, end = 0, unused = 0;
        scaler.ToTarget(0, i, unused, start);
        if (i == kFrameHeight) {
            EXPECT_EQ(start, scaler.OffsetY() + shownHeight);
            break;
        }
        scaler.ToTarget(0, i + 1, unused, end);
        ASSERT_LT(start, end) << "frame row " << i;
        for (int y = start; y < end; ++y)
            ASSERT_EQ(row[size_t(y)], i) << "screen row " << y;
    }

    // A checkerboard, the hardest picture to keep crisp.
    std::vector<uint32_t> frame(size_t(kFrameWidth) * kFrameHeight);
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x)
            frame[size_t(y) * kFrameWidth + size_t(x)] = (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
    std::vector<uint32_t> target(size_t(screen.width) * size_t(screen.height), 0x12345678u);
    scaler.Draw(frame.data(), target.data(), screen.width * 4, true);
    auto seam = [](const std::vector<int>& map, int at) {
        return (at > 0 && map[size_t(at - 1)] != map[size_t(at)]) ||
               (at + 1 < int(map.size()) && map[size_t(at + 1)] != map[size_t(at)]);
    };
    size_t blended = 0;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) {
            const uint32_t shown = target[size_t(y) * size_t(screen.width) + size_t(x)];
            const int fx = column[size_t(x)], fy = row[size_t(y)];
            if (fx < 0 || fx >= kFrameWidth || fy < 0 || fy >= kFrameHeight) {
                ASSERT_EQ(shown, 0xFF000000u) << "border at " << x << "," << y;
                continue;
            }
            const uint32_t under = frame[size_t(fy) * kFrameWidth + size_t(fx)];
            if (shown == under)
                continue;
            ASSERT_TRUE(screen.fill) << "at " << x << "," << y;
            ++blended;
            // Mostly the frame pixel the pointer maps to, and only at a seam.
            const int red = int(shown >> 16 & 0xFF), green = int(shown >> 8 & 0xFF), blue = int(shown & 0xFF);
            ASSERT_TRUE(red == green && green == blue && shown >> 24 == 0xFF) << "at " << x << "," << y;
            ASSERT_LE(std::abs(red - int(under & 0xFF)), 128) << "at " << x << "," << y;
            ASSERT_TRUE(seam(column, x) || seam(row, y)) << "blended inside a pixel at " << x << "," << y;
        }
    // A fill that lands on a whole factor is the pixel-exact picture.
    const bool whole = shownWidth == kFrameWidth * screen.factor && shownHeight == kFrameHeight * screen.factor;
    EXPECT_EQ(blended == 0, !screen.fill || whole) << blended;
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenSizes,
                         testing::Values(Screen{1920, 1080, false, 2}, Screen{1920, 1080, true, 2},
                                         Screen{1366, 768, false, 1}, Screen{1366, 768, true, 1},
                                         Screen{2560, 1440, false, 2}, Screen{2560, 1440, true, 2},
                                         Screen{3840, 2160, false, 4}, Screen{3840, 2160, true, 4},
                                         Screen{1080, 1920, true, 1}, Screen{1300, 1000, true, 2}),
                         nameOf);

// Drawing the whole frame, or a part of it over a target that already showed
// the frame before it changed, must give the same picture: pixel-exact, each
// target pixel the frame pixel it maps back to.
TEST(FrameScaler, WholeAndPartialDrawsShowEachFramePixelAsAFactorSquare)
{
    struct Case {
        int frameWidth, frameHeight, targetWidth, targetHeight;
        bool fill;
        int left, top, right, bottom;  // the part drawn anew
    } cases[] = {
        {13, 7, 13, 7, false, 2, 1, 11, 6},     // factor 1
        {13, 7, 26, 14, false, 0, 0, 13, 7},    // factor 2, whole
        {13, 7, 26, 14, false, 3, 2, 12, 5},    // factor 2, a part (odd start, odd width)
        {13, 7, 30, 17, false, 4, 0, 13, 7},    // factor 2 centred on a border, to the right edge
        {13, 7, 25, 14, false, 5, 1, 13, 7},    // factor 1 in a target one short of factor 2
        {13, 7, 40, 22, false, -3, -2, 20, 9},  // factor 3, a part reaching past the frame
        {13, 7, 10, 5, false, 0, 0, 13, 7},     // a target smaller than the frame shows its corner
        {13, 7, 40, 22, true, 3, 2, 12, 5},     // filled: a part gives the whole picture too
    };
    for (const Case& c : cases) {
        FrameScaler scaler;
        scaler.Fit(c.frameWidth, c.frameHeight, c.targetWidth, c.targetHeight, c.fill);
        std::vector<uint32_t> before(size_t(c.frameWidth) * size_t(c.frameHeight)), after(before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            before[i] = 0xFF000000u | uint32_t(i * 7919u);
            const int x = int(i) % c.frameWidth, y = int(i) / c.frameWidth;
            const bool changed = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
            after[i] = changed ? before[i] ^ 0x00FFFFFFu : before[i];
        }
        // A pitch wider than the rows, so that a row running over shows.
        const int pitch = (c.targetWidth + 3) * 4;
        std::vector<uint32_t> whole(size_t(c.targetHeight) * size_t(pitch / 4), 0x12345678u);
        std::vector<uint32_t> partial = whole;
        scaler.Draw(after.data(), whole.data(), pitch, true);
        scaler.Draw(before.data(), partial.data(), pitch, true);
        scaler.DrawArea(after.data(), partial.data(), pitch, c.left, c.top, c.right, c.bottom);
        for (int y = 0; y < c.targetHeight; ++y)
            for (int x = 0; x < pitch / 4; ++x) {
                const size_t at = size_t(y) * size_t(pitch / 4) + size_t(x);
                ASSERT_EQ(partial[at], whole[at]) << c.targetWidth << "x" << c.targetHeight << " at " << x << "," << y;
                if (c.fill)
                    continue;
                int fx = 0, fy = 0;
                scaler.ToFrame(x, y, fx, fy);
                const bool inFrame = fx >= 0 && fy >= 0 && fx < c.frameWidth && fy < c.frameHeight;
                const uint32_t expected = x >= c.targetWidth ? 0x12345678u
                                          : inFrame          ? after[size_t(fy) * size_t(c.frameWidth) + size_t(fx)]
                                                             : 0xFF000000u;
                ASSERT_EQ(whole[at], expected) << c.targetWidth << "x" << c.targetHeight << " at " << x << "," << y;
            }
    }
}
