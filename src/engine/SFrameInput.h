#pragma once
#include <cstdint>

// Where the pointer can be, in playfield coordinates: over the playfield or
// at most a view's size beside it. The window never reports it further out
// than that; a demo that says otherwise is damaged.
constexpr int32_t kPointerMinX = -640;
constexpr int32_t kPointerMaxX = 1280 + 640 - 1;
constexpr int32_t kPointerMinY = -352;
constexpr int32_t kPointerMaxY = 720 + 352 - 1;

// What one frame of the engine takes from outside: the command taken from
// the port, the pointer as the frame reads it, and whether the idle timer
// ran out. A demo holds one of these per frame.
struct SFrameInput {
    bool hasCommand;
    uint32_t code;
    uint32_t value;
    int32_t data;
    int32_t mouseX;
    int32_t mouseY;
    uint32_t transit;
    bool fireHeld;
    bool buttonUp;
    bool idleFired;
};
