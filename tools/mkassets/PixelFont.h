#pragma once
#include <cstdint>
#include <string>

#include "Raster.h"

// The game's 5 x 7 capitals and digits, drawn into the generated pictures.
class PixelFont {
public:
    // Width in pixels of `text` drawn with `scale`-sized dots, one dot of
    // space between letters.
    static int textWidth(const std::string& text, int scale);
    // Draws `text` with its top-left corner at (x, y); characters the font
    // lacks are left blank.
    static void draw(Raster& raster, int x, int y, const std::string& text, int scale, uint8_t color);
};
