#pragma once
#include <cstdint>

#include "platform/Bitmap.h"
#include "platform/View.h"

// One of the game window's two views, showing its own 8-bit frame bitmap:
// the scrolling playfield ("ecran1") or the weapon panel ("ecran2").
class CViewEcran : public platform::View {
public:
    CViewEcran(bool isPlayfield, platform::Rect frame, platform::Rect bitmapRect, const char* name);
    ~CViewEcran() override;

    bool init();
    bool getVideoBase(unsigned char*& base, uint32_t& length, uint32_t& bytesPerRow);

    void AttachedToWindow() override;
    void Draw(platform::Rect update) override;

    // Bounds of the frame bitmap, top-left at (0, 0).
    platform::Rect mBitmapRect;

protected:
    bool mIsPlayfield;
    platform::Bitmap* mBitmap = nullptr;
};
