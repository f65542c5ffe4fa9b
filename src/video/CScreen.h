#pragma once
#include <cstdint>

#include "platform/picture/DirtyTiles.h"

// What the video draws on: a window showing two 8-bit frames, 0 the
// scrolling playfield and 1 the weapon panel. The window belongs to the
// application, which closes it; the video only borrows it.
class CScreen {
public:
    // The memory of frame `screen`; false when it has none.
    virtual bool getVideoBase(uint32_t screen, uint8_t*& base, uint32_t& length, uint32_t& bytesPerRow) = 0;
    // Shows what was drawn into frame `screen`: all of it, or only `areas`
    // (in the frame's pixels), the rest being on screen already.
    virtual void present(uint32_t screen) = 0;
    virtual void present(uint32_t screen, const platform::DirtyTiles& areas) = 0;
    // Scrolls the playfield so that its pixel (x, y) is at the top-left.
    virtual void setScroll(uint32_t x, uint32_t y) = 0;

protected:
    ~CScreen() = default;
};

// Creates and shows the window once the pictures have loaded; null when it can't.
using CScreenOpener = CScreen* (*)();
