#pragma once
#include <cstdint>

// One zorp. Positions are the sprite's top-left corner on the playfield.
struct STortue {
    int32_t x;
    int32_t y;
    uint32_t life;  // 0: dead
    bool zapped;    // under electrocution
    double dir;     // heading in radians, 0 towards +x, pi/2 towards +y
    double speed;   // pixels per frame
    int32_t corpse; // the corpse left is sprite kSpriteCorpse + corpse
    bool sliding;   // once dead: not yet stamped into the background
};
