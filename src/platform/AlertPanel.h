#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Alert.h"
#include "platform/AlertLayout.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

class Font;

// An alert's own window, drawn with the desktop's text face. All of it runs
// on the thread that makes SDL's video calls: the game window's, or the
// alert's caller when no window is there.
class AlertPanel {
public:
    AlertPanel(std::string title, std::string text, std::vector<std::string> buttons, button_width widths);
    ~AlertPanel();
    AlertPanel(const AlertPanel&) = delete;
    AlertPanel& operator=(const AlertPanel&) = delete;

    // Opens the window at `scale`, centred on screen point (centerX, centerY),
    // or on the screen when `parent` is null; false when it can't be made.
    bool Open(SDL_Window* parent, int scale, float pixelsPerPoint, int centerX, int centerY);
    // Takes an event if it is the panel's; returns the chosen button, or -1
    // while none is chosen.
    int32_t HandleEvent(const SDL_Event& event);
    uint32_t WindowId() const { return mWindowId; }

private:
    void draw();
    int buttonUnder(int x, int y) const;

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
