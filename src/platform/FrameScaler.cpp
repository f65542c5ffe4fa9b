/*
 * Places a fixed-size frame inside a target by whole-number scaling and copies its pixels there.
 * Fit works out the factor and offsets that ToFrame, ToTarget and Draw all use, so it has to run
 * again whenever the target changes size.
 */
#include "platform/FrameScaler.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr uint32_t kBlack = 0xFF000000u;

// Floor division, so that points left of or above the frame stay outside it.
int floorDiv(int value, int divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

}  // namespace

int FrameScaler::LargestFactor(int frameWidth, int frameHeight, int areaWidth, int areaHeight)
{
    if (frameWidth <= 0 || frameHeight <= 0)
        return 1;
    // A 640x480 frame in 1920x1080 gives min(3, 2) = 2; a smaller area gives 0, raised to 1.
    return std::max(1, std::min(areaWidth / frameWidth, areaHeight / frameHeight));
}

void FrameScaler::Fit(int frameWidth, int frameHeight, int targetWidth, int targetHeight)
{
    mFrameWidth = std::max(1, frameWidth);
    mFrameHeight = std::max(1, frameHeight);
    mTargetWidth = std::max(1, targetWidth);
    mTargetHeight = std::max(1, targetHeight);
    mFactor = LargestFactor(mFrameWidth, mFrameHeight, mTargetWidth, mTargetHeight);
    // A target smaller than the frame shows its top-left part.
    mOffsetX = std::max(0, (mTargetWidth - mFrameWidth * mFactor) / 2);
    mOffsetY = std::max(0, (mTargetHeight - mFrameHeight * mFactor) / 2);
}

void FrameScaler::ToFrame(int x, int y, int& frameX, int& frameY) const
{
    // With offset 320 and factor 2, target x 319 gives floorDiv(-1, 2) = -1; plain division would
    // give 0, a pixel inside the frame.
    frameX = floorDiv(x - mOffsetX, mFactor);
    frameY = floorDiv(y - mOffsetY, mFactor);
}

void FrameScaler::ToTarget(int frameX, int frameY, int& x, int& y) const
{
    x = mOffsetX + frameX * mFactor;
    y = mOffsetY + frameY * mFactor;
}

void FrameScaler::Draw(const uint32_t* frame, void* target, int pitch, bool clearBorder) const
{
    auto row = [&](int y) { return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target) + size_t(y) * size_t(pitch)); };
    // Clipping matters only at factor 1, since a larger factor is chosen only when the whole frame
    // fits.
    const int width = std::min(mFrameWidth * mFactor, mTargetWidth - mOffsetX);
    const int height = std::min(mFrameHeight * mFactor, mTargetHeight - mOffsetY);
    const int columns = std::min(mFrameWidth, (width + mFactor - 1) / mFactor);
    if (clearBorder)
        for (int y = 0; y < mTargetHeight; ++y) {
            uint32_t* out = row(y);
            if (y < mOffsetY || y >= mOffsetY + height) {
                std::fill(out, out + mTargetWidth, kBlack);
                continue;
            }
            std::fill(out, out + mOffsetX, kBlack);
            std::fill(out + mOffsetX + width, out + mTargetWidth, kBlack);
        }
    // Each frame row is expanded once into its first target row and then copied down, so y
    // advances by the factor.
    for (int y = 0; y < height; y += mFactor) {
        const uint32_t* in = frame + size_t(y / mFactor) * size_t(mFrameWidth);
        uint32_t* out = row(mOffsetY + y) + mOffsetX;
        if (mFactor == 1) {
            std::memcpy(out, in, size_t(width) * sizeof(uint32_t));
            continue;
        }
        if (mFactor == 2) {
            for (int x = 0; x < columns; ++x)
                out[2 * x] = out[2 * x + 1] = in[x];
        } else {
            for (int x = 0; x < columns; ++x)
                std::fill_n(out + x * mFactor, std::min(mFactor, width - x * mFactor), in[x]);
        }
        // The row's copies below it.
        for (int copy = 1; copy < mFactor && y + copy < height; ++copy)
            std::memcpy(row(mOffsetY + y + copy) + mOffsetX, out, size_t(width) * sizeof(uint32_t));
    }
}

}  // namespace platform
