#pragma once
#include "Raster.h"

// The second graphics set: the same sheet by moonlight. Everything turns
// dark and blue, the zorps glow sea-green, and whatever gives light (eyes,
// antenna tips, sparks, flames) keeps its own colour. The key colour and
// the score boxes' paper are left alone, so the game cuts and draws the
// sheet exactly as the first.
class NightSheet {
public:
    static Raster from(const Raster& day);
};
