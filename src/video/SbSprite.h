#pragma once
#include <cstdint>

// One picture of the sprite table: rows of mWidth bytes, no gap between rows.
// Slot 0 comes from the sprite sheet; slot 1 is only set for the full
// background, whose two slots share one buffer (its owner clears slot 1
// before destruction so the buffer is released once).
struct SbSprite {
    SbSprite();
    ~SbSprite();
    SbSprite(const SbSprite&) = delete;
    SbSprite& operator=(const SbSprite&) = delete;

    int32_t mWidth;
    int32_t mHeight;
    uint8_t* mImage[2];  // new[]-allocated, or null when empty
};
