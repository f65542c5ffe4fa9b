#pragma once
#include <cstdint>

struct SDL_Window;
union SDL_Event;

namespace platform {

// The screen the windows show on, where the Linux build's desktop
// (DisplayNative.cpp: X11, or Wayland) and the browser's page (DisplayWeb.cpp:
// one canvas, laid out and magnified by the page) differ; the rest of a
// window's code is the same for both. Unless said otherwise, only the
// window's thread, which makes every SDL video call, calls it.
class Display {
public:
    // The SDL video drivers to try (SDL_HINT_VIDEODRIVER), before video
    // starts: only those that show windows to someone.
    static const char* Drivers();
    // Whether an alert can be shown: on the desktop in a window of its own,
    // which needs a driver that shows windows and its display; in the
    // browser over the page's canvas, always there. Any thread.
    static bool CanShowAlerts();

    // Opens the SDL window for a frame of `frameWidth` x `frameHeight` at the
    // whole `factor` (0: the largest that fits) near screen point (x, y), in
    // screen points. On the desktop the window is placed by WindowPlacement on
    // the first display, then again once the window manager's frame is known; a
    // factor asked for and lowered costs one line on standard error. In the
    // browser it is the page's canvas, at the frame's own size (factor 1),
    // which the page magnifies. Null when SDL fails.
    static SDL_Window* OpenWindow(const char* title, int frameWidth, int frameHeight, int factor, int x, int y,
                                  uint32_t flags);

    // Full screen or back for `window`, whose state the window keeps in
    // `kept`. The desktop's full screen is the window's: made at once, and
    // `kept` follows, or refused: false, with a line on standard error. The
    // browser's is the whole page's, granted later if at all (only shortly
    // after a click or a key) and left by the browser itself on Escape: this
    // only asks, and IsFullScreen reads the page's state.
    static bool SetFullScreen(SDL_Window* window, bool fullScreen, bool& kept);
    // Whether the window is full screen now: `kept`, or the page's state.
    static bool IsFullScreen(bool kept);
    // Filled (see FrameScaler) or pixel-exact from now on. True where the
    // window scales its picture to its size itself, and must fit it anew;
    // false in the browser, whose page magnifies the canvas and is told here.
    static bool SetFill(bool fill);
    // The factor that draws a pointer's shape at the picture's size: the
    // picture's whole `factor`, or in the browser the page's own
    // magnification of the canvas, to the nearest whole number.
    static int PointerFactor(int factor);
    // Whether the frame may be drawn in place in the window's surface where
    // the surface can hold it (WindowPresenter::FrameInPlace): not in the
    // browser, which copies the surface to the canvas as it shows it anyway.
    static bool DrawsInPlace();

    // The connection SDL reads `window`'s events from, for waiting on it
    // beside other descriptors; -1 where there is none to watch (X11 only).
    static int ConnectionFd(SDL_Window* window);
    // A descriptor that wakes the window's thread waiting beside its
    // connection when other threads write an eventfd's count to it
    // (WindowEvents); -1 in the browser, whose window's thread only ever
    // waits inside SDL, woken by the events posted to it.
    static int OpenWakeFd();

    // What ended WaitForEvents.
    struct Woken {
        bool display = true;  // the display may have sent something, or the time ran out: SDL is to look
        bool posted = false;  // the wake descriptor is readable: read it empty (WindowEvents::Drain)
        bool taken = false;   // SDL took an event out of its queue into `event`: handle it
    };
    // Sleeps until the display or a post has something for the window's
    // thread, or `timeoutMs` have passed. With a connection and a wake
    // descriptor the thread waits on both, never inside SDL (WindowEvents
    // says why); without, as in the browser, it waits inside SDL.
    static Woken WaitForEvents(int connectionFd, int wakeFd, int timeoutMs, SDL_Event& event);
};

}  // namespace platform
