#pragma once
#include <string>

#include "Raster.h"

// Writes a raster as a GIF89a file whose global colour table is the screen's
// colour map, so that each pixel value keeps its meaning exactly.
class GifWriter {
public:
    static bool write(const std::string& path, const Raster& raster);
};
