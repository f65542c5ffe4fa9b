#pragma once
#include <cstdint>

namespace platform {

// Shows a window's fixed frame in a target of any size: scaled by the
// largest whole factor that fits, pixels repeated (never blurred), centred,
// black around it. Maps target pixels back to the frame's own.
class FrameScaler {
public:
    // The largest factor at which a frame fits an area; 1 when none does.
    static int LargestFactor(int frameWidth, int frameHeight, int areaWidth, int areaHeight);

    void Fit(int frameWidth, int frameHeight, int targetWidth, int targetHeight);

    int Factor() const { return mFactor; }
    int OffsetX() const { return mOffsetX; }
    int OffsetY() const { return mOffsetY; }
    int TargetWidth() const { return mTargetWidth; }
    int TargetHeight() const { return mTargetHeight; }

    // The frame pixel under target pixel (x, y); points of the border come
    // back outside the frame (negative, or past its right or bottom edge).
    void ToFrame(int x, int y, int& frameX, int& frameY) const;
    // A frame rectangle's place in the target, for windows placed over it.
    void ToTarget(int frameX, int frameY, int& x, int& y) const;

    // Copies the frame (ARGB rows of its width) into 32-bit target pixels;
    // `pitch` in bytes. With `clearBorder` the border is painted black too.
    void Draw(const uint32_t* frame, void* target, int pitch, bool clearBorder) const;

private:
    int mFrameWidth = 1;
    int mFrameHeight = 1;
    int mTargetWidth = 1;
    int mTargetHeight = 1;
    int mFactor = 1;
    int mOffsetX = 0;
    int mOffsetY = 0;
};

}  // namespace platform
