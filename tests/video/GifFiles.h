#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture/ColorMap.h"

// Writes a one-image GIF with a 256-colour global table through giflib's
// encoder; `transparent` >= 0 adds a graphic control extension naming it.
bool writeGif(const std::string& path, int width, int height, const std::vector<platform::rgb_color>& palette,
              const std::vector<uint8_t>& pixels, int transparent = -1);
