#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/Rect.h"
#include "platform/core/Status.h"

namespace platform {

// Pixel formats a bitmap knows. Only the 8-bit colour-mapped one is stored;
// the others describe data handed to SetBits.
enum color_space : int32_t {
    kCmap8 = 4,   // one byte per pixel, an index of ColorMap::screen()
    kRGB32 = 8,   // in SetBits: packed red, green, blue triples, as the old desktop read them
    kRGB24 = 9,   // packed red, green, blue triples
};

// An offscreen picture of 8-bit screen colour indices in our own memory.
// The memory is zeroed at creation and never moves while the bitmap lives;
// rows are padded to a multiple of 4 bytes (a 1281-pixel row takes 1284).
class Bitmap {
public:
    explicit Bitmap(Rect bounds, color_space space = kCmap8);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // kOk, kBadValue for an empty rectangle or another colour space, kNoMemory.
    status_t InitCheck() const { return mStatus; }
    bool IsValid() const { return mStatus == kOk; }

    Rect Bounds() const { return mBounds; }  // top-left at (0, 0)
    color_space ColorSpace() const { return kCmap8; }
    uint8_t* Bits() { return mBits.get(); }
    const uint8_t* Bits() const { return mBits.get(); }
    int32_t BitsLength() const { return mBytesPerRow * mRows; }
    int32_t BytesPerRow() const { return mBytesPerRow; }

    // Writes `length` bytes of `data`, in colour space `space`, into the
    // bitmap's memory starting `offset` bytes in. RGB triples become the
    // nearest screen colour index, one byte per triple; kCmap8 data is copied.
    // Whatever would fall outside the memory is left out; an offset beyond
    // the memory's end is kBadValue.
    status_t SetBits(const void* data, int32_t length, int32_t offset, color_space space);

private:
    Rect mBounds;
    int32_t mBytesPerRow = 0;
    int32_t mRows = 0;
    std::unique_ptr<uint8_t[]> mBits;
    status_t mStatus = kError;
};

}  // namespace platform
