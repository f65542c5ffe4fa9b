#pragma once
#include "Raster.h"

// The 640 x 480 ground under the playfield: grass with worn patches of
// earth, tufts, pebbles and a few flowers. It tiles seamlessly both ways and
// uses neither colour 63 nor 255, which the game treats specially.
class Ground {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    static Raster draw();
};
