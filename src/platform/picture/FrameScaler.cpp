#include "platform/picture/FrameScaler.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>

#include "platform/core/SanitizerRanges.h"

namespace platform {
namespace {

constexpr uint32_t kBlack = 0xFF000000u;

// Floor division, so that points left of or above the frame stay outside it.
int64_t floorDiv(int64_t value, int64_t divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

uint32_t* targetRow(void* target, int pitch, int y)
{
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target) + size_t(y) * size_t(pitch));
}

// `a` moved towards `b` by weight / 256, red and blue in one go; frames are opaque.
inline uint32_t blend(uint32_t a, uint32_t b, uint32_t weight)
{
    const uint32_t keep = 256 - weight;
    const uint32_t redBlue = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8 & 0xFF00FFu;
    const uint32_t green = ((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight) >> 8 & 0x00FF00u;
    return kBlack | redBlue | green;
}

ZW_RANGE_CHECKED void blendRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* out, int width)
{
    noteRangeRead(a, size_t(width) * sizeof(uint32_t));
    noteRangeRead(b, size_t(width) * sizeof(uint32_t));
    noteRangeWritten(out, size_t(width) * sizeof(uint32_t));
    for (int x = 0; x < width; ++x)
        out[x] = blend(a[x], b[x], weight);
}

}  // namespace

int FrameScaler::LargestFactor(int frameWidth, int frameHeight, int areaWidth, int areaHeight)
{
    if (frameWidth <= 0 || frameHeight <= 0)
        return 1;
    return std::max(1, std::min(areaWidth / frameWidth, areaHeight / frameHeight));
}

void FrameScaler::Fit(int frameWidth, int frameHeight, int targetWidth, int targetHeight, bool fill)
{
    mFrameWidth = std::max(1, frameWidth);
    mFrameHeight = std::max(1, frameHeight);
    mTargetWidth = std::max(1, targetWidth);
    mTargetHeight = std::max(1, targetHeight);
    mFactor = LargestFactor(mFrameWidth, mFrameHeight, mTargetWidth, mTargetHeight);
    mShownWidth = mFrameWidth * mFactor;
    mShownHeight = mFrameHeight * mFactor;
    if (fill && mTargetWidth >= mFrameWidth && mTargetHeight >= mFrameHeight) {
        // The target's height, or its width when it is the narrower way; the
        // other side rounded, so never past the target.
        const int64_t w = mFrameWidth, h = mFrameHeight;
        if (int64_t(mTargetWidth) * h >= int64_t(mTargetHeight) * w) {
            mShownHeight = mTargetHeight;
            mShownWidth = int((2 * w * mTargetHeight + h) / (2 * h));
        } else {
            mShownWidth = mTargetWidth;
            mShownHeight = int((2 * h * mTargetWidth + w) / (2 * w));
        }
    }
    mSmooth = mShownWidth != mFrameWidth * mFactor || mShownHeight != mFrameHeight * mFactor;
    mColumns.clear();
    mSeams.clear();
    mRows.clear();
    if (mSmooth) {
        mColumns = taps(mFrameWidth, mShownWidth, mFactor);
        for (int x = 0; x < mShownWidth; ++x)
            if (mColumns[size_t(x)].weight != 0)
                mSeams.push_back(Seam{x, mColumns[size_t(x)]});
        mRows = taps(mFrameHeight, mShownHeight, mFactor);
        mSmoothRows.assign(2 * size_t(mShownWidth), kBlack);
    }
    // A target smaller than the frame shows its top-left part.
    mOffsetX = std::max(0, (mTargetWidth - mShownWidth) / 2);
    mOffsetY = std::max(0, (mTargetHeight - mShownHeight) / 2);
}

// Sharp bilinear along one side: the frame magnified `factor` times, pixels
// repeated, then sampled bilinearly at the centres of `shownSize` pixels.
// Only a sample near the seam between two frame pixels mixes them, and it
// always takes most of the pixel ToFrame gives for it.
std::vector<FrameScaler::Tap> FrameScaler::taps(int frameSize, int shownSize, int factor)
{
    std::vector<Tap> taps(size_t(shownSize), Tap{0, 0});
    const int64_t twiceShown = 2 * int64_t(shownSize);
    for (int at = 0; at < shownSize; ++at) {
        // The centre's place among the magnified pixels, less half a pixel:
        // a whole part `left` and a fraction `rest` / twiceShown.
        const int64_t place = (2 * int64_t(at) + 1) * frameSize * factor - shownSize;
        const int64_t left = floorDiv(place, twiceShown);
        const int64_t rest = place - left * twiceShown;
        const int first = int(std::clamp<int64_t>(floorDiv(left, factor), 0, frameSize - 1));
        const int second = int(std::clamp<int64_t>(floorDiv(left + 1, factor), 0, frameSize - 1));
        const uint32_t weight = second != first ? uint32_t((rest * 256 + shownSize) / twiceShown) : 0;
        taps[size_t(at)] = Tap{first, weight};
    }
    return taps;
}

void FrameScaler::ToFrame(int x, int y, int& frameX, int& frameY) const
{
    // The frame pixel under the centre of (x, y).
    frameX = int(floorDiv((2 * int64_t(x - mOffsetX) + 1) * mFrameWidth, 2 * int64_t(mShownWidth)));
    frameY = int(floorDiv((2 * int64_t(y - mOffsetY) + 1) * mFrameHeight, 2 * int64_t(mShownHeight)));
}

void FrameScaler::ToTarget(int frameX, int frameY, int& x, int& y) const
{
    // The first pixel whose centre is in the frame pixel: ToFrame's inverse.
    x = mOffsetX - int(floorDiv(int64_t(mFrameWidth) - 2 * int64_t(frameX) * mShownWidth, 2 * int64_t(mFrameWidth)));
    y = mOffsetY - int(floorDiv(int64_t(mFrameHeight) - 2 * int64_t(frameY) * mShownHeight, 2 * int64_t(mFrameHeight)));
}

void FrameScaler::Draw(const uint32_t* frame, void* target, int pitch, bool clearBorder)
{
    if (clearBorder) {
        const int width = std::min(mShownWidth, mTargetWidth - mOffsetX);
        const int height = std::min(mShownHeight, mTargetHeight - mOffsetY);
        for (int y = 0; y < mTargetHeight; ++y) {
            uint32_t* out = targetRow(target, pitch, y);
            if (y < mOffsetY || y >= mOffsetY + height) {
                std::fill(out, out + mTargetWidth, kBlack);
                continue;
            }
            std::fill(out, out + mOffsetX, kBlack);
            std::fill(out + mOffsetX + width, out + mTargetWidth, kBlack);
        }
    }
    DrawArea(frame, target, pitch, 0, 0, mFrameWidth, mFrameHeight);
}

void FrameScaler::DrawArea(const uint32_t* frame, void* target, int pitch, int left, int top, int right, int bottom)
{
    if (mSmooth) {
        drawSmooth(frame, target, pitch, std::min(mShownWidth, mTargetWidth - mOffsetX),
                   std::min(mShownHeight, mTargetHeight - mOffsetY));
        return;
    }
    // In target pixels from the frame's corner, inside what the target shows.
    const int x0 = std::max(left, 0) * mFactor;
    const int x1 = std::min(right, mFrameWidth) * mFactor;
    const int width = std::min(x1, mTargetWidth - mOffsetX) - x0;
    const int y0 = std::max(top, 0) * mFactor;
    const int y1 = std::min({bottom * mFactor, mShownHeight, mTargetHeight - mOffsetY});
    if (width <= 0 || y0 >= y1)
        return;
    const int columns = (width + mFactor - 1) / mFactor;
    for (int y = y0; y < y1; y += mFactor) {
        const uint32_t* in = frame + size_t(y / mFactor) * size_t(mFrameWidth) + size_t(x0 / mFactor);
        uint32_t* out = targetRow(target, pitch, mOffsetY + y) + mOffsetX + x0;
        if (mFactor == 1) {
            std::memcpy(out, in, size_t(width) * sizeof(uint32_t));
            continue;
        }
        if (mFactor == 2 && width % 2 == 0) {
            int x = 0;
#if defined(__SSE2__)
            // Four pixels in, each twice out, where the processor has it (every x86-64 does).
            for (; x + 4 <= columns; x += 4) {
                const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x), _mm_unpacklo_epi32(four, four));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x + 4), _mm_unpackhi_epi32(four, four));
            }
#endif
            for (; x < columns; ++x)
                out[2 * x] = out[2 * x + 1] = in[x];
        } else {
            for (int x = 0; x < columns; ++x)
                std::fill_n(out + x * mFactor, std::min(mFactor, width - x * mFactor), in[x]);
        }
        // The row's copies below it.
        for (int copy = 1; copy < mFactor && y + copy < y1; ++copy)
            std::memcpy(targetRow(target, pitch, mOffsetY + y + copy) + mOffsetX + x0, out,
                        size_t(width) * sizeof(uint32_t));
    }
}

void FrameScaler::drawSmooth(const uint32_t* frame, void* target, int pitch, int width, int height)
{
    // Each frame row is blended across once, as the rows going down first need it.
    mSmoothRowOf[0] = mSmoothRowOf[1] = -1;
    for (int y = 0; y < height; ++y) {
        const Tap tap = mRows[size_t(y)];
        uint32_t* out = targetRow(target, pitch, mOffsetY + y) + mOffsetX;
        const uint32_t* upper = smoothRow(frame, tap.first);
        if (tap.weight == 0)
            std::memcpy(out, upper, size_t(width) * sizeof(uint32_t));
        else
            blendRows(upper, smoothRow(frame, tap.first + 1), tap.weight, out, width);
    }
}

ZW_RANGE_CHECKED const uint32_t* FrameScaler::smoothRow(const uint32_t* frame, int frameRow)
{
    const int slot = frameRow & 1;
    uint32_t* out = mSmoothRows.data() + size_t(slot) * size_t(mShownWidth);
    if (mSmoothRowOf[slot] == frameRow)
        return out;
    mSmoothRowOf[slot] = frameRow;
    const uint32_t* in = frame + size_t(frameRow) * size_t(mFrameWidth);
    noteRangeRead(in, size_t(mFrameWidth) * sizeof(uint32_t));
    noteRangeWritten(out, size_t(mShownWidth) * sizeof(uint32_t));
    // Every column as its first pixel, then the seams blended over: the
    // seams come too irregularly for a branch to guess.
    const Tap* column = mColumns.data();
    for (int x = 0; x < mShownWidth; ++x)
        out[x] = in[column[x].first];
    for (const Seam& seam : mSeams)
        out[seam.at] = blend(in[seam.tap.first], in[seam.tap.first + 1], seam.tap.weight);
    return out;
}

}  // namespace platform
