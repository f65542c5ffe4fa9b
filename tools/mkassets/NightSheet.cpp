#include "NightSheet.h"

#include <algorithm>

#include "SpriteArt.h"
#include "platform/picture/ColorMap.h"

namespace {

constexpr uint8_t cube(int r, int g, int b) { return uint8_t(36 * r + 6 * g + b); }

// The score boxes' paper: the game draws its digits on exactly this colour.
constexpr uint8_t kScorePaper = cube(0, 1, 0);

struct Swap {
    uint8_t day, night;
};

// The zorps' violet, shade by shade, becomes a glowing sea-green.
constexpr Swap kZorps[] = {
    {cube(2, 0, 2), cube(0, 2, 2)}, {cube(3, 1, 3), cube(0, 3, 3)}, {cube(4, 2, 4), cube(1, 4, 3)},
    {cube(5, 3, 5), cube(2, 5, 4)}, {cube(5, 4, 5), cube(4, 5, 5)},
};

// Lights keep their colour at night.
constexpr uint8_t kLights[] = {
    cube(5, 5, 5), cube(5, 5, 0), cube(5, 5, 3), cube(5, 5, 4), cube(5, 4, 0), cube(4, 5, 5),
    cube(3, 4, 5), cube(5, 0, 0), 254,
};

}  // namespace

Raster NightSheet::from(const Raster& day)
{
    const auto& map = platform::ColorMap::screen();
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) {
        const platform::rgb_color c = map.colorForIndex(uint8_t(i));
        // Moonlight: little red, some green, the blue kept, all of it dimmed
        // towards a deep blue floor.
        const int luma = (2 * c.red + 5 * c.green + c.blue) / 8;
        const int red = c.red * 30 / 100 + luma * 8 / 100;
        const int green = c.green * 42 / 100 + luma * 12 / 100;
        const int blue = std::min(255, c.blue * 55 / 100 + luma * 30 / 100 + 24);
        const uint8_t night = map.indexForColor(uint8_t(red), uint8_t(green), uint8_t(blue));
        // 0 would turn into another colour in the game.
        table[i] = night == 0 ? 1 : night;
    }
    for (const Swap& s : kZorps)
        table[s.day] = s.night;
    for (uint8_t light : kLights)
        table[light] = light;
    table[SpriteArt::kEmpty] = SpriteArt::kEmpty;
    table[SpriteArt::kInk] = SpriteArt::kInk;
    table[kScorePaper] = kScorePaper;

    Raster night = day;
    night.remap(0, 0, night.width(), night.height(), table);
    return night;
}
