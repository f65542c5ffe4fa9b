/*
 * Holds a pointer picture as rows of pixels, tests that size, pixels and hot spot agree, and
 * magnifies it.
 */
#include "platform/input/Cursor.h"

#include <algorithm>
#include <utility>

namespace platform {

Cursor::Cursor(std::vector<uint32_t> argb, int width, int height, int hotX, int hotY)
    : mPixels(std::move(argb)),
      mWidth(width),
      mHeight(height),
      mHotX(hotX),
      mHotY(hotY)
{
}

bool Cursor::IsValid() const
{
    // The sizes are tested first, as a negative one would turn huge when cast to size_t.
    return mWidth > 0 && mHeight > 0 && mPixels.size() == size_t(mWidth) * size_t(mHeight) && mHotX >= 0 &&
           mHotX < mWidth && mHotY >= 0 && mHotY < mHeight;
}

std::vector<uint32_t> Cursor::Scaled(int factor) const
{
    factor = std::max(1, factor);
    const size_t width = size_t(mWidth) * size_t(factor);
    std::vector<uint32_t> scaled(width * size_t(mHeight) * size_t(factor));
    // With factor 3, target columns 3 to 5 all read source column 1. The pixels must fill the
    // size, as IsValid tests.
    for (int y = 0; y < mHeight * factor; ++y)
        for (int x = 0; x < mWidth * factor; ++x)
            scaled[size_t(y) * width + size_t(x)] = mPixels[size_t(y / factor) * size_t(mWidth) + size_t(x / factor)];
    return scaled;
}

}  // namespace platform
