#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/alert/Alert.h"
#include "platform/alert/AlertLayout.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

class Font;

// What an alert shows in its own SDL window, drawn with the desktop's text
// face. All of it runs on the thread that makes SDL's video calls: the
// window's, or the alert's caller when no window is there. The SDL window is
// lent by the caller, who destroys it once the alert is answered. In the
// browser, which has one canvas, the panel has no window: its pixels are
// drawn over the game window's frame (AlertHostWeb.cpp).
class AlertPanel {
public:
    AlertPanel(std::string title, std::string text, std::vector<std::string> buttons, button_width widths);
    ~AlertPanel();
    AlertPanel(const AlertPanel&) = delete;
    AlertPanel& operator=(const AlertPanel&) = delete;

    // Lays the alert out at `scale` and draws it into Pixels(); false when
    // the text can't be drawn.
    bool Prepare(int scale);
    // Prepares the alert and shows it in `window` (hidden, of any size),
    // centred on screen point (centerX, centerY), and gives it the keyboard.
    bool Open(SDL_Window* window, int scale, float pixelsPerPoint, int centerX, int centerY);
    // Once prepared: the panel's ARGB pixels, Width() x Height().
    const std::vector<uint32_t>& Pixels() const { return mPixels; }
    int Width() const;
    int Height() const;
    // The left button went down or up at (x, y) of the panel's pixels: the
    // button chosen (a press and a release in the same one), or -1. Pixels()
    // change with the button held.
    int32_t Press(int x, int y, bool down);
    bool IsPressed() const { return mPressed >= 0; }
    // Whether the event happened in the alert's window.
    bool Owns(const SDL_Event& event) const;
    // Takes an event of the panel's; returns the chosen button, or -1
    // while none is chosen.
    int32_t HandleEvent(const SDL_Event& event);
    // The button a key answers with (Return the default, Escape the first), or -1.
    int32_t AnswerForKey(int32_t sym) const;
    uint32_t WindowId() const { return mWindowId; }

private:
    void draw();
    void show();

    std::string mTitle;
    std::string mText;
    std::vector<std::string> mButtons;
    button_width mWidths;
    SDL_Window* mWindow = nullptr;
    uint32_t mWindowId = 0;
    std::unique_ptr<Font> mFont;
    std::unique_ptr<AlertLayout> mLayout;
    std::vector<uint32_t> mPixels;
    float mPixelsPerPoint = 1;
    int mPressed = -1;  // the button the mouse went down in
};

}  // namespace platform
