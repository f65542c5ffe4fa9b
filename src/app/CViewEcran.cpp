#include "app/CViewEcran.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "app/CApplication.h"
#include "engine/CMoteur.h"
#include "engine/Globals.h"
#include "platform/window/Window.h"

CViewEcran::CViewEcran(bool isPlayfield, platform::Rect frame, platform::Rect bitmapRect, const char* name)
    : platform::View(frame, name), mBitmapRect(bitmapRect.OffsetToCopy(0, 0)), mIsPlayfield(isPlayfield)
{
}

CViewEcran::~CViewEcran()
{
    delete mBitmap;
}

bool CViewEcran::init()
{
    printf("CViewEcran::init\n");
    mBitmap = new (std::nothrow) platform::Bitmap(mBitmapRect, platform::kCmap8);
    if (!mBitmap || !mBitmap->IsValid()) {
        delete mBitmap;
        mBitmap = nullptr;
        return false;
    }
    std::memset(mBitmap->Bits(), 0, size_t(mBitmap->BitsLength()));
    return true;
}

bool CViewEcran::getVideoBase(unsigned char*& base, uint32_t& length, uint32_t& bytesPerRow)
{
    if (!mBitmap)
        return false;
    base = mBitmap->Bits();
    length = uint32_t(mBitmap->BitsLength());
    bytesPerRow = uint32_t(mBitmap->BytesPerRow());
    return base && length && bytesPerRow;
}

void CViewEcran::AttachedToWindow()
{
    if (!Window() || !Window()->Lock())
        return;
    platform::View::AttachedToWindow();
    SetViewColor({0, 0, 0, 255});
    Window()->Unlock();
}

void CViewEcran::Draw(platform::Rect update)
{
    if (!Window() || !Window()->Lock())
        return;
    DrawBitmap(mBitmap, update, update);
    Window()->Unlock();
}

// ---- input ----

void CViewEcran::MouseDown(platform::Point where)
{
    MakeFocus(true);
    if (!gMoteur)
        return;
    // The scrolled game view already gives playfield coordinates.
    const auto x = int32_t(where.x);
    const auto y = int32_t(where.y);
    if (mIsPlayfield) {
        gMoteur->mouseDown(x, y);
        return;
    }
    // The panel's left 256 x 128 pixels: two rows of four weapon buttons,
    // each acting as the digit key of its number.
    if (x >= 256)
        return;
    const int32_t cell = x / 64 + (y >= 64 ? 4 : 0);
    if (cell >= 0 && cell <= 7)
        gMoteur->keyDown(uint32_t('1' + cell));
}

void CViewEcran::MouseMoved(platform::Point where, uint32_t transit, const platform::Message*)
{
    // The keyboard follows the pointer into either view.
    if (transit == platform::kEnteredView)
        MakeFocus(true);
    if (mIsPlayfield && gMoteur)
        gMoteur->mouseMoved(int32_t(where.x), int32_t(where.y), transit);
}

void CViewEcran::KeyDown(const char* bytes, int32_t numBytes)
{
    if (numBytes < 1 || !bytes)
        return;
    // Which function key it was is only in the message being dispatched.
    int32_t function = 0;
    if (bytes[0] == platform::kFunctionKey) {
        const platform::Message* message = Window() ? Window()->CurrentMessage() : nullptr;
        function = message ? message->FindInt32("key") : 0;
    }
    // The volume's keys, which no weapon uses, go to the application.
    uint32_t volume = 0;
    if (bytes[0] == '-')
        volume = CApplication::kMsgVolumeDown;
    else if (bytes[0] == '+' || bytes[0] == '=')
        volume = CApplication::kMsgVolumeUp;
    else if (bytes[0] == '0' || function == platform::kF1Key + 8)
        volume = CApplication::kMsgMute;
    if (volume) {
        if (gApplication)
            gApplication->PostMessage(volume);
        return;
    }
    if (!gMoteur)
        return;
    // F1 to F8 choose the slots as the digits do, and Pause pauses as P does.
    if (bytes[0] == platform::kFunctionKey) {
        if (function >= platform::kF1Key && function < platform::kF1Key + 8)
            gMoteur->keyDown(uint32_t('1' + function - platform::kF1Key));
        else if (function == platform::kPauseKey)
            gMoteur->keyDown('p');
        return;
    }
    // The engine takes the first byte as a signed char, widened.
    gMoteur->keyDown(uint32_t(int32_t(static_cast<signed char>(bytes[0]))));
}

void CViewEcran::MessageReceived(platform::Message* message)
{
    if (message && message->what == platform::kMouseUp && gMoteur)
        gMoteur->mouseUp();
}
