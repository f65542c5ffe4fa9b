#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Rect.h"
#include "platform/picture/DirtyTiles.h"

namespace platform {

class AlertHost;
class Font;
class MenuBar;
class WindowPresenter;

// A window's frame: what its views draw, in ARGB at the window's fixed
// size, the parts of it changed since it was last shown, and its way to the
// screen. The window owns it; the window's lock guards it, except where said.
//
// Where the window's surface can hold the frame as it is (factor 1, not
// filled, 32-bit), the views draw in the surface itself, which saves copying
// each frame's changes into it; the X server then reads the surface while the
// lock is held. What is drawn over the frame (an open menu, alerts) and a
// filled picture's smoothing work on a copy composed aside, drawn and shown
// once the lock is free.
class WindowFrame {
public:
    // All window grey. The desktop's text face is loaded by the calling
    // thread: the one building the window may make text while the window's
    // thread brings video up.
    WindowFrame(int width, int height);
    ~WindowFrame();
    WindowFrame(const WindowFrame&) = delete;
    WindowFrame& operator=(const WindowFrame&) = delete;

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    // Where the views draw, rows Width() pixels apart.
    uint32_t* Pixels() const { return mPixels; }
    // For the text the platform draws itself (menus), made on the window's
    // thread or before it runs; null when the face can't be loaded.
    const Font* TextFont() const { return mFont.get(); }

    // Notes what was drawn, to be shown; the part outside the frame is left out.
    void MarkChanged(int x, int y, int width, int height);
    void MarkAllChanged();
    // Any thread, without the lock: whether anything was noted since the
    // frame was last drawn to the screen.
    bool IsDirty() const { return mDirty.load(std::memory_order_relaxed); }
    // Paints the part of `area` (edges included) that is in the frame, and
    // marks the whole frame.
    void Fill(Rect area, uint32_t argb);

    // The frame with the open menu and the alerts drawn over it, into `out`
    // (Width() x Height() pixels).
    void Compose(uint32_t* out, const MenuBar* menu, const AlertHost& alerts) const;

    // Presenting, on the window's thread. With the lock held, Draw sends
    // what changed straight from the frame, or composes it aside; true when
    // Show is to follow, once the lock is free; false when nothing changed,
    // or the frame, drawn in place, is shown already.
    bool Draw(WindowPresenter& presenter, const MenuBar* menu, const AlertHost& alerts);
    // Without the lock: draws what was composed aside, and shows the picture.
    void Show(WindowPresenter& presenter);

    // The views draw in the frame's own buffer again, which takes what they
    // drew in the surface: before anything is composed over it, and before
    // the surface goes.
    void LeaveSurface();
    // The window is closing: the frame leaves the surface, and the text face goes.
    void Close();

private:
    const int mWidth;
    const int mHeight;
    std::vector<uint32_t> mBuffer;  // what the views have drawn, unless drawn in place
    uint32_t* mPixels;              // mBuffer, or the window's surface
    std::unique_ptr<Font> mFont;
    DirtyTiles mChanged;  // what changed in mPixels since the last Draw
    std::atomic<bool> mDirty{false};
    DirtyTiles mPresenting;   // the part of the frame being presented
    bool mMenuShown = false;  // an open menu is drawn over mStaging
    // The window's thread's.
    std::vector<uint32_t> mStaging;  // a frame composed aside, made when first needed
    bool mAside = false;             // Show draws mStaging
};

}  // namespace platform
