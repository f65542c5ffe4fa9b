/*
 * Allocates a zeroed block of colour-index rows and converts incoming pixels into it. The
 * constructor leaves its outcome in mStatus, which SetBits checks before touching the memory.
 * SetBits then fills the block as one run of bytes, row padding included, not as rows of pixels.
 */
#include "platform/picture/Bitmap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/picture/ColorMap.h"

namespace platform {

Bitmap::Bitmap(Rect bounds, color_space space)
{
    if (space != kCmap8 || !bounds.IsValid()) {
        mStatus = kBadValue;
        return;
    }
    // The bounds include their last column and row: a Width() of 639 makes 640 pixels.
    int64_t width = int64_t(std::floor(bounds.Width())) + 1;
    int64_t rows = int64_t(std::floor(bounds.Height())) + 1;
    int64_t stride = (width + 3) & ~int64_t(3);
    // Keeps BitsLength(), a 32-bit product, from overflowing.
    if (stride * rows > INT_MAX) {
        mStatus = kNoMemory;
        return;
    }
    mBits.reset(new (std::nothrow) uint8_t[size_t(stride * rows)]());
    if (!mBits) {
        mStatus = kNoMemory;
        return;
    }
    mBounds = Rect(0, 0, float(width - 1), float(rows - 1));
    mBytesPerRow = int32_t(stride);
    mRows = int32_t(rows);
    mStatus = kOk;
}

Bitmap::~Bitmap() = default;

status_t Bitmap::SetBits(const void* data, int32_t length, int32_t offset, color_space space)
{
    if (!IsValid())
        return mStatus;
    // An offset past the memory is refused before any pointer is formed from it.
    if (!data || length < 0 || offset < 0 || offset > BitsLength())
        return kBadValue;
    const auto* in = static_cast<const uint8_t*>(data);
    // Zero when the offset equals the length: nothing is written, and kOk still comes back.
    const int32_t room = BitsLength() - offset;
    uint8_t* out = mBits.get() + offset;
    switch (space) {
    case kCmap8:
        std::memcpy(out, in, size_t(std::min(length, room)));
        return kOk;
    case kRGB24:
    case kRGB32: {
        const ColorMap& map = ColorMap::screen();
        // An incomplete last triple is dropped: 10 bytes give 3 pixels.
        int32_t pixels = std::min(length / 3, room);
        for (int32_t i = 0; i < pixels; ++i, in += 3)
            out[i] = map.indexForColor(in[0], in[1], in[2]);
        return kOk;
    }
    }
    return kBadValue;
}

}  // namespace platform
