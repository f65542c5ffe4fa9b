/*
 * Encodes palette indices as a GIF with giflib; once a step fails, later writes are skipped but
 * the file is still closed.
 */
#include "GifFiles.h"

#include <gif_lib.h>


bool writeGif(const std::string& path, int width, int height, const std::vector<platform::rgb_color>& palette,
              const std::vector<uint8_t>& pixels, int transparent)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (gif == nullptr)
        return false;
    // Entries past the end of a short palette stay black.
    GifColorType colors[256] = {};
    for (size_t i = 0; i < palette.size() && i < 256; ++i)
        colors[i] = {palette[i].red, palette[i].green, palette[i].blue};
    ColorMapObject* map = GifMakeMapObject(256, colors);
    bool ok = map != nullptr;
    if (transparent >= 0) {
        // Has to precede the screen descriptor, which writes the version into the header.
        EGifSetGifVersion(gif, true);
        ok = ok && EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
        // Transparency flag, two zero delay bytes, then the transparent index.
        const GifByteType control[4] = {0x01, 0, 0, static_cast<GifByteType>(transparent)};
        ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK;
    } else {
        ok = ok && EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(width);
    for (int y = 0; ok && y < height; ++y) {
        for (int x = 0; x < width; ++x)
            line[x] = pixels[size_t(y) * width + x];
        ok = EGifPutLine(gif, line.data(), width) == GIF_OK;
    }
    // Freed here because giflib keeps its own copy; null is accepted.
    GifFreeMapObject(map);
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}
