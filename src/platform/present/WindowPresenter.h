#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture/DirtyTiles.h"
#include "platform/picture/FrameScaler.h"

struct SDL_Rect;
struct SDL_Surface;
struct SDL_Window;

namespace platform {

// A window's picture on screen: the SDL window showing the window's fixed
// frame magnified by a whole factor (then, filled, smoothly to the largest
// size that fits) and centred on black, in a window or on the whole screen,
// with the desktop's icon. Only the window's thread, which makes every SDL
// video call, uses it.
class WindowPresenter {
public:
    // For a frame of `width` x `height` pixels.
    WindowPresenter(int width, int height);
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // How windows opened from now on first appear: `scale` 0 picks the
    // largest factor whose window fits the screen's usable area. Any thread.
    static void SetStartPresentation(int scale, bool fullScreen);

    // Opens the SDL window near (x, y), at the start factor, then full
    // screen if asked; false when it can't be made (SDL_GetError says why).
    bool Open(const std::string& title, int x, int y);
    // The desktop's icon: ARGB pixels.
    void SetIcon(const std::vector<uint32_t>& argb, int width, int height);

    // Desktop full screen or back; false, with a line on standard error, when
    // SDL refuses. In the browser only a request: IsFullScreen follows once
    // the browser has granted it, and also when it leaves full screen by itself.
    bool SetFullScreen(bool fullScreen);
    bool IsFullScreen() const;
    // Filled (see FrameScaler) or pixel-exact; before Open too.
    void SetFill(bool fill);
    bool IsFill() const { return mFill; }
    // The window's size on screen, in screen points.
    void SetSize(int width, int height);
    // The window's size changed on screen: fit the picture to it anew.
    void Resized();
    // The screen lost what the window showed: paint the border again too.
    void Exposed() { mClearBorder = true; }

    // Drawing the frame (ARGB, the frame's size) into the window, then
    // showing what was drawn. DrawParts draws only the parts `changed` of
    // it, which alone differ from what the window shows; it draws nothing and
    // returns false when the window needs the whole frame (a new surface,
    // its border to paint, a filled picture), which DrawWhole then draws.
    bool DrawParts(const uint32_t* frame, const DirtyTiles& changed);
    void DrawWhole(const uint32_t* frame);
    // Where the window's surface can hold the frame as it is (the frame's
    // size, 32-bit ARGB, rows the frame's width), the frame can be drawn in
    // it in place, and copying it each frame is saved. FrameInPlace puts
    // `frame` whole in the surface and returns its pixels, or returns null
    // and draws nothing. Until the frame leaves the surface, only
    // ShowInPlace and Show may show it: drawing asks SDL for its surface,
    // which SDL replaces once the window's size has changed. A failed Show
    // says so; the old pixels stay readable until the next drawing.
    uint32_t* FrameInPlace(const uint32_t* frame);
    // The parts `changed` of a frame drawn in place are to be shown.
    void ShowInPlace(const DirtyTiles& changed);
    // False when SDL refused: the surface is no longer the window's.
    bool Show();

    // The frame pixel under window point (x, y); the border maps outside the frame.
    void ToFrame(int x, int y, int& frameX, int& frameY) const;
    // Where frame pixel (x, y) is on the screen, in screen points.
    void ToScreen(int frameX, int frameY, int& x, int& y) const;
    // Screen pixels per point: above 1 on a high-density screen.
    float PixelsPerPoint() const { return mPixelsPerPoint; }
    // The whole factor; when filled, the step before the smooth one.
    int Factor() const { return mScaler.Factor(); }
    // The factor that draws a pointer's shape at the picture's size (Display::PointerFactor).
    int CursorFactor() const;

    // Raises the window and gives it the keyboard, with or without a window manager.
    void TakeFocus();

    // The display connection SDL reads events from, for waiting on it
    // beside other descriptors; -1 where there is none to watch (X11 only).
    int ConnectionFd() const { return mConnectionFd; }

    SDL_Window* SdlWindow() const { return mWindow; }
    uint32_t WindowId() const { return mWindowId; }

private:
    void fit();
    // The window's surface, the picture fitted to its size; null if SDL has none.
    SDL_Surface* surface();

    const int mWidth;
    const int mHeight;
    SDL_Window* mWindow = nullptr;
    uint32_t mWindowId = 0;
    int mConnectionFd = -1;
    std::vector<uint32_t> mScaled;  // for a screen that takes other than 32-bit pixels
    void addUpdate(const DirtyTiles::Area& area);

    std::vector<SDL_Rect> mUpdates;   // the screen's parts drawn since the last Show
    bool mDrawnWhole = false;         // or the whole window
    SDL_Surface* mSurface = nullptr;  // the one last drawn into
    FrameScaler mScaler;
    float mPixelsPerPoint = 1;
    bool mClearBorder = true;
    bool mFullScreen = false;  // as the display made it (Display::SetFullScreen)
    bool mFill = false;
};

}  // namespace platform
