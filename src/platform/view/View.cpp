#include "platform/view/View.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/core/SanitizerRanges.h"
#include "platform/picture/Bitmap.h"
#include "platform/window/Window.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowLocker.h"

namespace platform {
namespace {

// Screen colour index to the window's ARGB, built once.
const std::array<uint32_t, 256>& argbForIndex()
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        const ColorMap& map = ColorMap::screen();
        for (int i = 0; i < 256; ++i) {
            rgb_color c = map.colorForIndex(uint8_t(i));
            t[size_t(i)] = 0xFF000000u | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
        }
        return t;
    }();
    return table;
}

// Four pixels, stored at once.
using FourPixels = uint32_t __attribute__((vector_size(16)));

// Turns `height` rows of `width` colour indices into the window's pixels.
// The frame's lines are rarely in the cache when a frame comes: stored four
// pixels at a time, many more of them are fetched at once than pixel by pixel.
ZW_RANGE_CHECKED void convertRows(const uint8_t* from, size_t fromStride, uint32_t* to, size_t toStride, int width,
                                  int height, const uint32_t* argb)
{
    for (int row = 0; row < height; ++row, from += fromStride, to += toStride) {
        noteRangeRead(from, size_t(width));
        noteRangeWritten(to, size_t(width) * sizeof(uint32_t));
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            const FourPixels four = {argb[from[x]], argb[from[x + 1]], argb[from[x + 2]], argb[from[x + 3]]};
            std::memcpy(to + x, &four, sizeof four);
        }
        for (; x < width; ++x)
            to[x] = argb[from[x]];
    }
}

// Shortens the span [from, from + count) so that it starts at `low` or later
// and ends at `high` or earlier, moving `other` along with its start.
void clipSpan(int& from, int& other, int& count, int low, int high)
{
    if (from < low) {
        int cut = low - from;
        from += cut;
        other += cut;
        count -= cut;
    }
    count = std::min(count, high - from + 1);
}

}  // namespace

View::View(Rect frame, const char* name) : mName(name ? name : ""), mFrame(frame) {}

View::~View() = default;

Rect View::Frame() const
{
    // Unattached, or its window closing, nobody changes the view: read as it is.
    WindowLocker lock(mWindow);
    return mFrame;
}

Rect View::Bounds() const
{
    WindowLocker lock(mWindow);
    return Rect(mScroll.x, mScroll.y, mScroll.x + mFrame.Width(), mScroll.y + mFrame.Height());
}

Point View::ScrollOffset() const
{
    WindowLocker lock(mWindow);
    return mScroll;
}

void View::ResizeTo(float width, float height)
{
    WindowLocker lock(mWindow);
    if (mWindow && !lock)
        return;
    mFrame.right = mFrame.left + width;
    mFrame.bottom = mFrame.top + height;
}

void View::ScrollTo(float x, float y)
{
    WindowLocker lock(mWindow);
    if (mWindow && !lock)
        return;
    mScroll = Point(x, y);
}

void View::MakeFocus(bool focus)
{
    WindowLocker lock(mWindow);
    if (!lock)
        return;
    if (focus)
        mWindow->mFocus = this;
    else if (mWindow->mFocus == this)
        mWindow->mFocus = nullptr;
}

bool View::IsFocus() const
{
    WindowLocker lock(mWindow);
    return lock && mWindow->mFocus == this;
}

void View::SetViewColor(rgb_color color)
{
    WindowLocker lock(mWindow);
    if (mWindow && !lock)
        return;
    mViewColor = color;
}

rgb_color View::ViewColor() const
{
    WindowLocker lock(mWindow);
    return mViewColor;
}

void View::SetViewCursor(std::shared_ptr<const Cursor> cursor)
{
    WindowLocker lock(mWindow);
    if (mWindow && !lock)
        return;
    mCursor = std::move(cursor);
    // The window's thread shows it, should the pointer be over the view.
    if (lock)
        mWindow->wake();
}

std::shared_ptr<const Cursor> View::ViewCursor() const
{
    WindowLocker lock(mWindow);
    return mCursor;
}

void View::Invalidate()
{
    WindowLocker lock(mWindow);
    if (!lock)
        return;
    auto& pending = mWindow->mNeedsPaint;
    if (std::find(pending.begin(), pending.end(), this) == pending.end())
        pending.push_back(this);
    // Woken while locked: once unlocked the window may go at any moment.
    mWindow->wake();
}

void View::DrawBitmap(const Bitmap* bitmap, Rect source, Rect destination)
{
    if (!bitmap || !bitmap->IsValid() || !source.IsValid() || !destination.IsValid() || !mWindow)
        return;
    class Window& window = *mWindow;
    WindowLocker lock(window);
    if (!lock)
        return;

    int sx = int(std::floor(source.left)), sy = int(std::floor(source.top));
    int dx = int(std::floor(destination.left)), dy = int(std::floor(destination.top));
    int width = std::min(int(source.Width()), int(destination.Width())) + 1;
    int height = std::min(int(source.Height()), int(destination.Height())) + 1;

    // Inside the bitmap...
    Rect bits = bitmap->Bounds();
    clipSpan(sx, dx, width, 0, int(bits.right));
    clipSpan(sy, dy, height, 0, int(bits.bottom));
    // ...inside the visible part of the view, in its scrolled coordinates...
    int scrollX = int(std::floor(mScroll.x)), scrollY = int(std::floor(mScroll.y));
    clipSpan(dx, sx, width, scrollX, scrollX + int(mFrame.Width()));
    clipSpan(dy, sy, height, scrollY, scrollY + int(mFrame.Height()));
    // ...and inside the window.
    int wx = dx - scrollX + int(std::floor(mFrame.left));
    int wy = dy - scrollY + int(std::floor(mFrame.top));
    WindowFrame& frame = *mWindowFrame;
    clipSpan(wx, sx, width, 0, frame.Width() - 1);
    clipSpan(wy, sy, height, 0, frame.Height() - 1);

    if (width > 0 && height > 0) {
        const uint8_t* from = bitmap->Bits() + size_t(sy) * size_t(bitmap->BytesPerRow()) + size_t(sx);
        uint32_t* to = frame.Pixels() + size_t(wy) * size_t(frame.Width()) + size_t(wx);
        convertRows(from, size_t(bitmap->BytesPerRow()), to, size_t(frame.Width()), width, height,
                    argbForIndex().data());
        frame.MarkChanged(wx, wy, width, height);
    }
    // Woken while locked: once unlocked the window may go at any moment.
    window.wake();
}

void View::dispatchToWindow(Message& message)
{
    if (mWindow)
        mWindow->Deliver(message, nullptr);
}

}  // namespace platform
