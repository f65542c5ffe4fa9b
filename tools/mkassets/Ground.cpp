#include "Ground.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Grass from dark to light, and earth from dark to light: foliage and soil
// tones of the screen's map.
constexpr uint8_t kGrass[] = {251, 249, 250, 252};
constexpr uint8_t kEarth[] = {245, 244, 243, 242, 241};

// Stateless hash of a lattice point: the same inputs always give the same
// value, which keeps the picture identical from one build to the next.
uint32_t hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

double unit(uint32_t h) { return (h & 0xFFFFFF) / double(0x1000000); }

// Smooth value noise on a lattice of `cellsX` x `cellsY` cells over the
// picture; the lattice wraps, so the noise tiles with the picture.
double noise(double x, double y, int cellsX, int cellsY, uint32_t seed)
{
    const double fx = std::fmod(x * cellsX / Ground::kWidth + 4.0 * cellsX, double(cellsX));
    const double fy = std::fmod(y * cellsY / Ground::kHeight + 4.0 * cellsY, double(cellsY));
    const int ix = int(fx), iy = int(fy);
    const double tx = fx - ix, ty = fy - iy;
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    auto corner = [&](int cx, int cy) { return unit(hash(uint32_t(cx % cellsX), uint32_t(cy % cellsY), seed)); };
    const double top = corner(ix, iy) + (corner(ix + 1, iy) - corner(ix, iy)) * sx;
    const double bottom = corner(ix, iy + 1) + (corner(ix + 1, iy + 1) - corner(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}

// A small sequence generator for placing details.
class Sequence {
public:
    explicit Sequence(uint32_t seed) : mState(seed) {}
    uint32_t next()
    {
        mState ^= mState << 13;
        mState ^= mState >> 17;
        mState ^= mState << 5;
        return mState;
    }
    int below(int n) { return int(next() % uint32_t(n)); }

private:
    uint32_t mState;
};

// Drawing that wraps around the picture's edges, for details that straddle
// a seam.
void put(Raster& r, int x, int y, uint8_t color)
{
    r.set(((x % Ground::kWidth) + Ground::kWidth) % Ground::kWidth,
          ((y % Ground::kHeight) + Ground::kHeight) % Ground::kHeight, color);
}

bool isEarth(const Raster& r, int x, int y)
{
    const uint8_t c = r.at(((x % Ground::kWidth) + Ground::kWidth) % Ground::kWidth,
                           ((y % Ground::kHeight) + Ground::kHeight) % Ground::kHeight);
    for (uint8_t e : kEarth)
        if (c == e)
            return true;
    return false;
}

void tuft(Raster& r, int x, int y, Sequence& seq)
{
    const int blades = 3 + seq.below(3);
    for (int b = 0; b < blades; ++b) {
        const int bx = x + b * 2 - blades, lean = seq.below(3) - 1, height = 2 + seq.below(3);
        for (int k = 0; k < height; ++k)
            put(r, bx + (k * lean) / 2, y - k, k == height - 1 ? kGrass[3] : kGrass[0]);
    }
}

void pebble(Raster& r, int x, int y, Sequence& seq)
{
    const int w = 2 + seq.below(2), h = 2;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            put(r, x + i, y + j, j == 0 ? 229 : 226);
    for (int i = 0; i < w; ++i)
        put(r, x + i, y + h, kEarth[0]);
}

void flower(Raster& r, int x, int y, Sequence& seq)
{
    static constexpr uint8_t kPetals[] = {215, 211, 209};  // white, yellow, pink
    const uint8_t petal = kPetals[seq.below(3)];
    put(r, x, y - 1, petal);
    put(r, x - 1, y, petal);
    put(r, x + 1, y, petal);
    put(r, x, y + 1, petal);
    put(r, x, y, 204);
    put(r, x + 1, y + 2, kGrass[0]);
}

}  // namespace

Raster Ground::draw()
{
    Raster r(kWidth, kHeight, kGrass[1]);
    // The playfield shows the picture four times over: no feature may be big
    // or bright enough for the eye to find it again. Many small worn patches
    // spread evenly, and the grass changes only at fine scales.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double grass = 0.1 * noise(x, y, 5, 4, 1) + 0.5 * noise(x, y, 32, 24, 2) + 0.4 * noise(x, y, 96, 72, 3);
            // The earth's outline is bent by a second noise so that it looks worn, not gridded.
            const double bentX = x + 14 * (noise(x, y, 48, 36, 7) - 0.5), bentY = y + 14 * (noise(x, y, 48, 36, 8) - 0.5);
            const double soil = 0.85 * noise(bentX, bentY, 24, 18, 4) + 0.15 * noise(x, y, 64, 48, 5);
            const double speckle = unit(hash(uint32_t(x), uint32_t(y), 6)) - 0.5;
            // Worn earth where the soil value is high, its edge frayed into the grass.
            if (soil + 0.1 * speckle > 0.72) {
                const double level = 1.4 + (soil - 0.72) * 10 + speckle * 1.8;
                r.set(x, y, kEarth[std::clamp(int(level), 0, 4)]);
            } else {
                const double level = (grass - 0.5) * 3.0 + 1.6 + speckle * 1.2;
                r.set(x, y, kGrass[std::clamp(int(level), 0, 3)]);
            }
        }

    Sequence seq(0x5EED1234u);
    for (int i = 0; i < 900; ++i) {
        const int x = seq.below(kWidth), y = seq.below(kHeight);
        if (!isEarth(r, x, y))
            tuft(r, x, y, seq);
    }
    for (int i = 0; i < 160; ++i) {
        const int x = seq.below(kWidth), y = seq.below(kHeight);
        if (isEarth(r, x, y))
            pebble(r, x, y, seq);
    }
    for (int i = 0; i < 70; ++i) {
        const int x = seq.below(kWidth), y = seq.below(kHeight);
        if (!isEarth(r, x, y))
            flower(r, x, y, seq);
    }
    return r;
}
