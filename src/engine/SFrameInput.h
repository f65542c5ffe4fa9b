#pragma once
#include <cstdint>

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
