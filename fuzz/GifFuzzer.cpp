// libFuzzer target: any bytes through CGifReader::decoder, in both modes.
#include <cstddef>
#include <cstdint>

#include "gif/CGifReader.h"

namespace {

// Pictures larger than this are skipped: the decoder would rightly allocate
// and clear gigabytes for a few bytes of header, which only slows the search.
constexpr int64_t kMaxPixels = int64_t(1) << 20;

class Probe : public CGifReader {
public:
    bool worthDecoding(const uint8_t* data, size_t size)
    {
        mData = data;
        mDataLength = int32_t(size);
        if (OpenScreen() != kOk || OpenImage() != kOk)
            return true;  // fails early anyway
        return int64_t(mImageWidth) * mImageHeight <= kMaxPixels;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (size_t(1) << 20))
        return 0;
    if (!Probe().worthDecoding(data, size))
        return 0;
    for (bool raw : {true, false}) {
        unsigned char palette[768];
        unsigned char* pixels = nullptr;
        int32_t count = 0;
        CGifReader reader;
        if (reader.decoder(data, int32_t(size), pixels, count, raw ? palette : nullptr)) {
            // Touch every pixel so that a short buffer shows.
            unsigned sum = 0;
            for (int32_t i = 0; i < count; ++i)
                sum += pixels[i];
            delete[] pixels;
            if (sum == 0xFFFFFFFFu)
                return 0;
        }
    }
    return 0;
}
