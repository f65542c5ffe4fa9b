// libFuzzer target: any bytes through the demo reader, header and frames.
#include <cstddef>
#include <cstdint>

#include "engine/CDemoReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDemoReader reader;
    if (!reader.open(data, size))
        return 0;
    SFrameInput frame{};
    // Every frame takes at least one byte, so this ends.
    while (reader.next(frame) == CDemoReader::Next::Frame) {
    }
    return 0;
}
