#pragma once
#include <string>

#include "Raster.h"

// Writes a raster as a GIF89a file whose global colour table is the screen's
// colour map, so that each pixel value keeps its meaning exactly. A
// `transparent` index from 0 to 255 is declared in a graphic control block.
class GifWriter {
public:
    static bool write(const std::string& path, const Raster& raster, int transparent = -1);
};
