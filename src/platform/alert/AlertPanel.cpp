/*
 * Draws an alert into an ARGB buffer and turns keys and clicks into the index of a button. Prepare
 * has to succeed first, because it makes the font and layout that drawing and input use without
 * checking. Open builds on it for a panel with an SDL window, and from then on HandleEvent takes
 * that window's events; a panel without a window is driven through Press and read through
 * Pixels(). draw changes only the buffer, so a window shows the result only after show has copied
 * it across.
 */
#include "platform/alert/AlertPanel.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "platform/view/DesktopLook.h"
#include "platform/view/Font.h"

namespace platform {
namespace {

using namespace look;
constexpr uint32_t kStripeColor = 0xFFBDBDBD;

// `stride` is the buffer's width in pixels: with a stride of 220, (30, 2) is element 2 * 220 + 30
// = 470. Nothing is clipped, so the rectangle must lie inside the buffer.
void fill(std::vector<uint32_t>& pixels, int stride, int left, int top, int width, int height, uint32_t argb)
{
    for (int y = top; y < top + height; ++y)
        std::fill_n(&pixels[size_t(y) * size_t(stride) + size_t(left)], width, argb);
}

// A frame `thickness` pixels wide just inside the box.
void outline(std::vector<uint32_t>& pixels, int stride, const AlertLayout::Box& box, int thickness, uint32_t topLeft,
             uint32_t bottomRight)
{
    // Bottom and right are filled last, so the top right and bottom left corners end up in the
    // `bottomRight` colour.
    fill(pixels, stride, box.left, box.top, box.width, thickness, topLeft);
    fill(pixels, stride, box.left, box.top, thickness, box.height, topLeft);
    fill(pixels, stride, box.left, box.top + box.height - thickness, box.width, thickness, bottomRight);
    fill(pixels, stride, box.left + box.width - thickness, box.top, thickness, box.height, bottomRight);
}

}  // namespace

AlertPanel::AlertPanel(std::string title, std::string text, std::vector<std::string> buttons, button_width widths)
    : mTitle(std::move(title)), mText(std::move(text)), mButtons(std::move(buttons)), mWidths(widths)
{
}

AlertPanel::~AlertPanel() = default;

bool AlertPanel::Prepare(int scale)
{
    scale = std::max(1, scale);
    mFont = Font::open(Font::kDefaultPath, kFontSize * scale);
    if (!mFont)
        return false;
    const Font& font = *mFont;
    // The measuring function only borrows the font, which is enough because AlertLayout calls it
    // while being built and doesn't keep it.
    mLayout = std::make_unique<AlertLayout>(mText, mButtons, mWidths, scale, font.lineSkip(),
                                            [&font](const std::string& utf8) { return font.width(utf8); });
    draw();
    return true;
}

int AlertPanel::Width() const
{
    // Zero until Prepare has made a layout.
    return mLayout ? mLayout->Width() : 0;
}

int AlertPanel::Height() const
{
    return mLayout ? mLayout->Height() : 0;
}

bool AlertPanel::Open(SDL_Window* window, int scale, float pixelsPerPoint, int centerX, int centerY)
{
    if (!Prepare(scale))
        return false;
    mPixelsPerPoint = std::max(1.0f, pixelsPerPoint);
    // The layout counts pixels but SDL sizes windows in points: 440 pixels at 2 per point make a
    // window 220 wide. The lower bound of 1 above also rules out dividing by zero.
    const int width = int(float(mLayout->Width()) / mPixelsPerPoint);
    const int height = int(float(mLayout->Height()) / mPixelsPerPoint);
    mWindow = window;
    mWindowId = SDL_GetWindowID(mWindow);
    SDL_SetWindowTitle(mWindow, mTitle.c_str());
    SDL_SetWindowSize(mWindow, width, height);
    // The centre is in screen coordinates, so half the size in points is taken off: centre 500 and
    // width 220 put the left edge at 390.
    SDL_SetWindowPosition(mWindow, centerX - width / 2, centerY - height / 2);
    SDL_ShowWindow(mWindow);
    // Without a window manager nobody else gives it the keyboard.
    SDL_RaiseWindow(mWindow);
    SDL_SetWindowInputFocus(mWindow);
    // Comes after the resize, because a new size invalidates the surface SDL handed out for a
    // window.
    show();
    return true;
}

bool AlertPanel::Owns(const SDL_Event& event) const
{
    // SDL_Event is a union, so the window id must be read from the member that belongs to the
    // event's type.
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event.key.windowID == mWindowId;
    case SDL_TEXTINPUT:
        return event.text.windowID == mWindowId;
    case SDL_MOUSEMOTION:
        return event.motion.windowID == mWindowId;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID == mWindowId;
    case SDL_MOUSEWHEEL:
        return event.wheel.windowID == mWindowId;
    case SDL_WINDOWEVENT:
        return event.window.windowID == mWindowId;
    }
    return false;
}

int32_t AlertPanel::AnswerForKey(int32_t sym) const
{
    if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)
        return mLayout->DefaultButton();
    if (sym == SDLK_ESCAPE)
        return AlertLayout::kEscapeButton;
    return -1;
}

int32_t AlertPanel::Press(int x, int y, bool down)
{
    // A press only records the button under it, or -1 outside them all; the choice waits for the
    // release.
    if (down) {
        mPressed = mLayout->ButtonAt(x, y);
        draw();
        return -1;
    }
    if (mPressed < 0)
        return -1;
    // Cleared before draw, which picks the pressed look from mPressed. Pressing button 1 and
    // releasing over button 0 gives -1 and draws button 1 raised again.
    const int pressed = std::exchange(mPressed, -1);
    if (mLayout->ButtonAt(x, y) == pressed)
        return pressed;
    draw();
    return -1;
}

int32_t AlertPanel::HandleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
        if (event.key.windowID != mWindowId || event.key.repeat)
            break;
        return AnswerForKey(event.key.keysym.sym);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // A release counts only if the press began in one of the buttons.
        if (event.button.windowID == mWindowId && event.button.button == SDL_BUTTON_LEFT &&
            (event.type == SDL_MOUSEBUTTONDOWN || IsPressed())) {
            // Mouse positions come in points and the layout is in pixels: at 2 pixels per point,
            // (100, 60) becomes (200, 120).
            const int32_t chosen =
                Press(int(float(event.button.x) * mPixelsPerPoint), int(float(event.button.y) * mPixelsPerPoint),
                      event.type == SDL_MOUSEBUTTONDOWN);
            if (chosen >= 0)
                return chosen;
            show();
        }
        break;
    case SDL_WINDOWEVENT:
        if (event.window.windowID != mWindowId)
            break;
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            return AlertLayout::kEscapeButton;
        // The buffer is still up to date here, so it is copied again without a redraw.
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            show();
        break;
    }
    return -1;
}

void AlertPanel::draw()
{
    const AlertLayout& layout = *mLayout;
    const int w = layout.Width(), h = layout.Height(), s = layout.Scale();
    // Painted from back to front over a fresh background, so nothing of the previous state
    // remains.
    mPixels.assign(size_t(w) * size_t(h), kWindowGrey);
    fill(mPixels, w, 0, 0, layout.StripeWidth(), h, kStripeColor);
    outline(mPixels, w, AlertLayout::Box{0, 0, w, h}, s, kBorder, kBorder);
    const int textRight = w - 1;
    for (size_t i = 0; i < layout.Lines().size(); ++i)
        blendText(mPixels.data(), w, mFont->render(layout.Lines()[i]), layout.TextLeft(), layout.LineTop(i), kTextColor,
                  0, 0, textRight, h - 1);
    for (size_t i = 0; i < layout.Buttons().size(); ++i) {
        AlertLayout::Box box = layout.Buttons()[i];
        const bool pressed = int(i) == mPressed;
        // The ring is s thick but starts 2 * s outside the button, leaving a gap of s between
        // them; the layout's padding and button gap leave room for it.
        if (int(i) == layout.DefaultButton()) {
            // The default button wears a dark ring.
            outline(mPixels, w, AlertLayout::Box{box.left - 2 * s, box.top - 2 * s, box.width + 4 * s, box.height + 4 * s},
                    s, kBorder, kBorder);
        }
        fill(mPixels, w, box.left, box.top, box.width, box.height, pressed ? kHighlight : kBarColor);
        outline(mPixels, w, box, s, kBorder, kBorder);
        AlertLayout::Box inner{box.left + s, box.top + s, box.width - 2 * s, box.height - 2 * s};
        // Light and shadow swap sides while the button is held, which makes it look pushed in.
        outline(mPixels, w, inner, s, pressed ? kShadow : kLight, pressed ? kLight : kShadow);
        TextImage label = mFont->render(layout.Labels()[i]);
        // The label is centred: 31 pixels wide in a 75 pixel button, it starts (75 - 31) / 2 = 22
        // from the left.
        blendText(mPixels.data(), w, label, box.left + (box.width - label.width) / 2,
                  box.top + (box.height - label.height) / 2, kTextColor, box.left, box.top,
                  box.left + box.width - 1, box.top + box.height - 1);
    }
}

void AlertPanel::show()
{
    const int w = mLayout->Width(), h = mLayout->Height();
    // Fetched on each call rather than kept, as a resize makes the old surface invalid.
    SDL_Surface* surface = SDL_GetWindowSurface(mWindow);
    if (!surface)
        return;
    // Copies only what both have. Open rounds down, so 355 pixels at 2 per point make a window 177
    // wide, which covers just 354.
    const int cw = std::min(w, surface->w), ch = std::min(h, surface->h);
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    // The source pitch is a whole buffer row in bytes, even when fewer columns are copied.
    SDL_ConvertPixels(cw, ch, SDL_PIXELFORMAT_ARGB8888, mPixels.data(), w * 4, surface->format->format,
                      surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(mWindow);
}

}  // namespace platform
