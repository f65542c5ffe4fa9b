/*
 * Encodes an indexed picture as a single-image GIF through giflib. The calls follow the order of
 * the format's blocks: screen descriptor with the colour table, optional graphic control, image
 * descriptor, then the rows from top to bottom. One flag carries success through them, so the
 * first failure skips the remaining steps, yet the table is still freed and the file still closed.
 */
#include "GifWriter.h"

#include <gif_lib.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/picture/ColorMap.h"

bool GifWriter::write(const std::string& path, const Raster& raster, int transparent)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif) {
        std::fprintf(stderr, "mkassets: cannot create %s: %s\n", path.c_str(), GifErrorString(error));
        return false;
    }
    EGifSetGifVersion(gif, true);

    GifColorType colors[256];
    const auto& map = platform::ColorMap::screen().colors();
    for (int i = 0; i < 256; ++i)
        colors[i] = {map[i].red, map[i].green, map[i].blue};
    ColorMapObject* table = GifMakeMapObject(256, colors);

    bool ok = table && EGifPutScreenDesc(gif, raster.width(), raster.height(), 8, 0, table) == GIF_OK;
    // The control block applies to the image that follows it, so it has to go out before the image
    // descriptor.
    if (ok && transparent >= 0) {
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, transparent};
        GifByteType block[4];
        const size_t length = EGifGCBToExtension(&control, block);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), block) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, raster.width(), raster.height(), false, nullptr) == GIF_OK;
    std::vector<GifPixelType> row(raster.width());
    for (int y = 0; ok && y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x)
            row[x] = raster.at(x, y);
        ok = EGifPutLine(gif, row.data(), raster.width()) == GIF_OK;
    }
    // The error is read before EGifCloseFile, which frees the handle.
    if (!ok)
        std::fprintf(stderr, "mkassets: cannot write %s: %s\n", path.c_str(), GifErrorString(gif->Error));
    // The screen descriptor call keeps its own copy of the table, so this one is still ours to
    // free.
    GifFreeMapObject(table);
    if (EGifCloseFile(gif, &error) != GIF_OK) {
        std::fprintf(stderr, "mkassets: cannot close %s: %s\n", path.c_str(), GifErrorString(error));
        ok = false;
    }
    // giflib creates the file readable by its owner only; data files are for everyone.
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                 ignored);
    return ok;
}
