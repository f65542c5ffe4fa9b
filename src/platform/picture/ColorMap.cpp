#include "platform/picture/ColorMap.h"

#include <cstddef>

namespace platform {
namespace {

constexpr rgb_color kTones[19] = {
    // skin
    {255, 224, 189, 255}, {241, 194, 125, 255}, {224, 172, 105, 255}, {198, 134, 66, 255}, {141, 85, 36, 255},
    // earth, from sand to dark soil
    {194, 178, 128, 255}, {160, 130, 90, 255}, {139, 115, 85, 255}, {120, 90, 60, 255},
    {101, 67, 33, 255}, {80, 55, 35, 255}, {60, 40, 25, 255}, {40, 28, 18, 255},
    // foliage
    {85, 107, 47, 255}, {107, 142, 35, 255}, {60, 80, 40, 255}, {140, 160, 80, 255},
    // cream and orange
    {230, 200, 150, 255}, {255, 140, 80, 255},
};

constexpr int kCubeSize = 216;

uint32_t hashSlot(uint32_t rgb) { return (rgb * 2654435761u) >> 23; }  // 9 bits

}  // namespace

const ColorMap& ColorMap::screen()
{
    static const ColorMap map;
    return map;
}

ColorMap::ColorMap()
{
    int i = 0;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                mColors[i++] = {uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51), 255};
    for (int step = 0; step < 5; ++step)
        for (int k : {10, 20, 31, 41}) {
            const auto v = uint8_t(step * 51 + k);
            mColors[i++] = {v, v, v, 255};
        }
    for (const rgb_color& tone : kTones)
        mColors[i++] = tone;
    mColors[kTransparent8Bit] = {0, 0, 0, 0};

    mExactKey.fill(0);
    for (int index = 0; index < kTransparent8Bit; ++index) {
        const rgb_color& c = mColors[index];
        const uint32_t rgb = uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
        uint32_t slot = hashSlot(rgb);
        while (mExactKey[slot] != 0 && mExactKey[slot] != rgb + 1)
            slot = (slot + 1) % mExactKey.size();
        if (mExactKey[slot] == 0) {  // the first of equal colours wins
            mExactKey[slot] = rgb + 1;
            mExactIndex[slot] = uint8_t(index);
        }
    }
}

uint8_t ColorMap::nearest(int red, int green, int blue) const
{
    // Weights roughly follow the eye's sensitivity to each primary.
    const auto distance = [&](const rgb_color& c) {
        const int dr = c.red - red, dg = c.green - green, db = c.blue - blue;
        return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
    };
    // The distance adds up channel by channel, so the cube's nearest colour
    // has the nearest level in each; no value lies halfway between two.
    const auto level = [](int value) { return (value + 25) / 51; };
    int best = 36 * level(red) + 6 * level(green) + level(blue);
    int bestDistance = distance(mColors[std::size_t(best)]);
    // The first of equally near colours wins: the cube's, then the extras' in order.
    for (int index = kCubeSize; index < kTransparent8Bit; ++index) {
        const int d = distance(mColors[std::size_t(index)]);
        if (d < bestDistance) {
            bestDistance = d;
            best = index;
        }
    }
    return uint8_t(best);
}

uint8_t ColorMap::indexForColor(uint8_t red, uint8_t green, uint8_t blue) const
{
    const uint32_t rgb = uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
    for (uint32_t slot = hashSlot(rgb); mExactKey[slot] != 0; slot = (slot + 1) % mExactKey.size())
        if (mExactKey[slot] == rgb + 1)
            return mExactIndex[slot];
    return nearest((red >> 3) * 8 + 4, (green >> 3) * 8 + 4, (blue >> 3) * 8 + 4);
}

}  // namespace platform
