#pragma once
#include <cstdint>

#include "Raster.h"

// The pictures of the sprite sheet, each drawn on its own raster whose
// empty pixels hold kEmpty. Colours are indices of the screen's map; none
// is 0, which the game would turn into another colour, nor kEmpty.
class SpriteArt {
public:
    static constexpr uint8_t kEmpty = 255;
    static constexpr uint8_t kInk = 216;  // the near-black of contours

    // Headings of the walking zorp.
    enum class Heading { Right, Left, Down, Up };
    enum class Corpse { Shot, BlownUp, RunOver, Burnt };
    enum class Icon { Rifle, AutoRifle, Dynamite, Electrocution, Roller, Marker, Bomb, Exit };

    // 32 x 32 times `scale`, step 0 or 1; a larger scale draws the same zorp
    // with a contour as much thicker, for the icons.
    static Raster zorp(Heading heading, int step, int scale = 1);
    static Raster zapped(int flash);                // 32 x 32, flash 0 or 1
    static Raster corpse(Corpse kind);              // 32 x 32
    static Raster pointerMark();                    // 32 x 32, centred on (16, 16)
    static Raster roller(int turn);                 // 64 x 64, turn 0 or 1
    static Raster marker();                         // 64 x 64, the flag
    static Raster icon(Icon icon, bool chosen);     // 64 x 64
    static Raster panel();                          // 640 x 128
};
