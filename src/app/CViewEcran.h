#pragma once
#include <cstdint>

#include "platform/picture/Bitmap.h"
#include "platform/view/View.h"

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

    // The player's input, handed to the engine.
    void MouseDown(platform::Point where) override;
    void MouseMoved(platform::Point where, uint32_t transit, const platform::Message* dragMessage) override;
    void KeyDown(const char* bytes, int32_t numBytes) override;
    void MessageReceived(platform::Message* message) override;

    // Bounds of the frame bitmap, top-left at (0, 0).
    platform::Rect mBitmapRect;

protected:
    bool mIsPlayfield;
    platform::Bitmap* mBitmap = nullptr;
};
