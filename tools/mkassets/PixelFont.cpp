/*
 * Draws text by turning each set bit of a glyph's rows into a square of `scale` pixels.
 */
#include "PixelFont.h"

#include "video/GlyphTable.h"

int PixelFont::textWidth(const std::string& text, int scale)
{
    // No gap follows the last letter: two letters at scale 2 take 2 * 6 * 2 - 2 = 22 pixels.
    return text.empty() ? 0 : int(text.size()) * (kGlyphWidth + 1) * scale - scale;
}

void PixelFont::draw(Raster& raster, int x, int y, const std::string& text, int scale, uint8_t color)
{
    for (char c : text) {
        if (const Glyph* glyph = findGlyph(c))
            for (int row = 0; row < kGlyphHeight; ++row)
                for (int column = 0; column < kGlyphWidth; ++column)
                    if (glyph->rows[row] & (0x10 >> column))
                        raster.fillRect(x + column * scale, y + row * scale, scale, scale, color);
        // Characters without a glyph advance too.
        x += (kGlyphWidth + 1) * scale;
    }
}
