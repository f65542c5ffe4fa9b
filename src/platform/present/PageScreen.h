#pragma once

namespace platform {

// The browser's full screen, for the page that shows the game: the whole
// page goes full screen, and the page keeps the canvas at the largest whole
// factor that fits (or fills it, see Fill). The browser decides: it grants a request only shortly
// after a click or a key, and leaves full screen by itself on Escape, so
// the state is read back from the page rather than assumed.
class PageScreen {
public:
    // Starts following the page's state. Once, before IsFullScreen.
    static void Follow();
    // Asks the browser for full screen or the page back; it answers later.
    static void Request(bool fullScreen);
    // Whether the page is full screen now. Any thread.
    static bool IsFullScreen();
    // How many of the page's pixels show one of the canvas's, to the
    // nearest whole number (at least 1): a pointer's shape is drawn at that
    // size to match the picture. Any thread.
    static int Magnification();
    // Filled: the page magnifies the canvas to the largest size that fits,
    // smoothed by the browser; else at the largest whole factor, crisp.
    static void Fill(bool fill);
};

}  // namespace platform
