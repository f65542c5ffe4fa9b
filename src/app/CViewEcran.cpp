#include "app/CViewEcran.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/Window.h"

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
