// libFuzzer target: any bytes through CGifReader::decoder, in both modes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gif/CGifReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (size_t(1) << 20))
        return 0;
    // Every pixel is read back below: keep pictures small enough for the
    // search to stay fast. Larger ones are refused like any over the limit.
    CGifReader::setPixelLimit(int64_t(1) << 20);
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
            std::free(pixels);
            if (sum == 0xFFFFFFFFu)
                return 0;
        }
    }
    return 0;
}
