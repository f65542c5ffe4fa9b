/*
 * Renders the zorp as PNG icons with soft edges and as a GIF with hard ones. For a PNG, the sprite
 * is drawn oversized in colour indices, then each square block of samples is reduced to one RGBA
 * pixel. The GIF skips the averaging, since a single transparent index can't express partial
 * coverage.
 */
#include "Icons.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <numeric>

#include "GifWriter.h"
#include "SpriteArt.h"
#include "platform/picture/ColorMap.h"

namespace {

constexpr SpriteArt::Heading kFacing = SpriteArt::Heading::Down;

// How many drawn pixels, across, make one icon pixel: the zorp is drawn at
// a whole multiple of its 32-pixel sprite, with at least 4 x 4 samples per pixel.
int samplesAcross(int size)
{
    // Dividing by the common divisor gives the smallest count that makes size * samples a multiple
    // of 32, and doubling keeps it one. Size 22 gives 16 samples and scale 11; size 16 starts at
    // 2, is doubled to 4 and gets scale 2.
    int samples = 32 / std::gcd(size, 32);
    while (samples < 4)
        samples *= 2;
    return samples;
}

}  // namespace

std::vector<uint8_t> drawIcon(int size)
{
    const int samples = samplesAcross(size);
    const Raster big = SpriteArt::zorp(kFacing, 0, size * samples / 32);
    const auto& map = platform::ColorMap::screen();
    std::vector<uint8_t> rgba(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The average colour of the covered samples, and how much is covered.
            int red = 0, green = 0, blue = 0, covered = 0;
            for (int j = 0; j < samples; ++j)
                for (int i = 0; i < samples; ++i) {
                    const uint8_t index = big.at(x * samples + i, y * samples + j);
                    if (index == SpriteArt::kEmpty)
                        continue;
                    const platform::rgb_color& c = map.colorForIndex(index);
                    red += c.red;
                    green += c.green;
                    blue += c.blue;
                    ++covered;
                }
            uint8_t* out = &rgba[(size_t(y) * size + x) * 4];
            // The buffer starts zeroed, so a skipped pixel stays fully transparent, and the
            // divisions below never see a zero count.
            if (covered == 0)
                continue;
            // Colour is averaged over the covered samples alone, so the key colour can't tint the
            // edges, while alpha counts all samples: 4 of 16 covered give (1020 + 8) / 16 = 64.
            out[0] = uint8_t((red + covered / 2) / covered);
            out[1] = uint8_t((green + covered / 2) / covered);
            out[2] = uint8_t((blue + covered / 2) / covered);
            out[3] = uint8_t((covered * 255 + samples * samples / 2) / (samples * samples));
        }
    return rgba;
}

bool writeIcons(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "mkassets: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    for (int size : kIconSizes) {
        const std::vector<uint8_t> rgba = drawIcon(size);
        const std::string path = folder + "/" + std::to_string(size) + "x" + std::to_string(size) + ".png";
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = png_uint_32(size);
        image.height = png_uint_32(size);
        image.format = PNG_FORMAT_RGBA;
        // A row stride of 0 tells libpng that the rows are tightly packed.
        if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
            std::fprintf(stderr, "mkassets: cannot write %s: %s\n", path.c_str(), image.message);
            return false;
        }
    }
    return true;
}

bool writeWindowIcon(const std::string& path)
{
    return GifWriter::write(path, SpriteArt::zorp(kFacing, 0, 2), SpriteArt::kEmpty);
}
