#pragma once
#include <cstdint>
#include <vector>

namespace platform {

// A view's pointer shape: ARGB pixels counted in frame pixels, and the hot
// spot, the pixel that points. The window shows it magnified by its whole
// factor, as crisp as the picture under it.
class Cursor {
public:
    // Invalid (and never shown) unless the pixels fill the size and the hot spot is on it.
    Cursor(std::vector<uint32_t> argb, int width, int height, int hotX, int hotY);

    bool IsValid() const;
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int HotX() const { return mHotX; }
    int HotY() const { return mHotY; }
    // The pixels `factor` times as wide and as high, each one repeated.
    std::vector<uint32_t> Scaled(int factor) const;

private:
    std::vector<uint32_t> mPixels;
    int mWidth;
    int mHeight;
    int mHotX;
    int mHotY;
};

}  // namespace platform
