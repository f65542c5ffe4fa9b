#pragma once
// Runs the decoder on a stream and keeps everything it hands back or prints.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "GifFiles.h"
#include "gif/CGifReader.h"

namespace giftest {

struct Decoded {
    bool ok = false;
    std::vector<uint8_t> pixels;
    std::string printed;
    std::array<uint8_t, 768> palette{};
};

enum class Mode { raw, screen };

// The palette starts filled with 0xAB so that untouched bytes show.
inline Decoded decode(const Bytes& file, Mode mode = Mode::raw)
{
    Decoded result;
    result.palette.fill(0xAB);
    unsigned char* pixels = nullptr;
    int32_t size = -1;
    testing::internal::CaptureStdout();
    {
        CGifReader reader;
        result.ok = reader.decoder(file.data(), int32_t(file.size()), pixels, size,
                                   mode == Mode::raw ? result.palette.data() : nullptr);
    }
    result.printed = testing::internal::GetCapturedStdout();
    if (result.ok) {
        result.pixels.assign(pixels, pixels + size);
        std::free(pixels);
    }
    return result;
}

inline std::string message(const std::string& text, int offset)
{
    return "CGifReader / error \"" + text + "\" at offset " + std::to_string(offset) + "\n";
}

}  // namespace giftest
