#pragma once
#include <array>
#include <cstdint>

namespace platform {

// Red, green, blue and alpha of one colour.
struct rgb_color {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t alpha;
};

// The value that marks a transparent pixel of an 8-bit colour-mapped image.
constexpr uint8_t kTransparent8Bit = 255;

// The screen's fixed map of 256 colours, which every 8-bit bitmap indexes:
//   0-215    a 6 x 6 x 6 colour cube, index 36r + 6g + b, levels 0, 51, ... 255
//            (so index 0 is black and 215 white);
//   216-235  twenty greys between the cube's six;
//   236-254  nineteen skin, earth and foliage tones;
//   255      reserved for transparency, never chosen by indexForColor.
// Pictures drawn in these colours convert to the map without any loss.
class ColorMap {
public:
    static const ColorMap& screen();

    // Index of the nearest colour of the map: exact map colours come back as
    // themselves, others as the colour nearest the middle of their cell of
    // 8 x 8 x 8 values (15 bits).
    uint8_t indexForColor(uint8_t red, uint8_t green, uint8_t blue) const;
    uint8_t indexForColor(rgb_color color) const { return indexForColor(color.red, color.green, color.blue); }
    const rgb_color& colorForIndex(uint8_t index) const { return mColors[index]; }
    const std::array<rgb_color, 256>& colors() const { return mColors; }

private:
    ColorMap();
    uint8_t nearest(int red, int green, int blue) const;

    std::array<rgb_color, 256> mColors;
    // Open addressing on the 24-bit colour; key 0 marks an empty slot, so a
    // colour is stored as its value plus one.
    std::array<uint32_t, 512> mExactKey;
    std::array<uint8_t, 512> mExactIndex;
};

}  // namespace platform
