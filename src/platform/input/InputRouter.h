#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Rect.h"

union SDL_Event;

namespace platform {

class AlertHost;
class Cursor;
class MenuBar;
class Message;
class View;
class Window;
class WindowFrame;
class WindowPresenter;

// Turns the window's SDL input into what it means. The alerts take theirs
// first, and what waits behind them, except the quit item's shortcut. The
// view under the pointer hears of its moves, with transit codes as it comes
// and goes; a button goes to the view it went down in until it comes up;
// keys go to the focus view, Ctrl + letter to the menu bar's shortcuts, and
// the screen's own keys (F11, Alt+Enter, F12) never reach a view. The
// window's own events (exposed, resized, closed, the keyboard and the
// desktop's showing) go to the window. Runs on the window's thread.
class InputRouter {
public:
    // What of the window the router reaches beyond its public calls; the
    // window gives it. Called with the window locked, but ScreenChanged.
    class Host {
    public:
        // The window's views, the topmost last, and its menu bar (or null).
        virtual const std::vector<View*>& Views() const = 0;
        virtual MenuBar* Bar() const = 0;
        // Hands `message` to the hooks of `target` (null: the window's own)
        // as the message being dispatched.
        virtual void Deliver(Message& message, View* target) = 0;
        // F12: the frame as shown goes to a picture file.
        virtual void SaveScreenshot() = 0;
        // The presenter fitted the picture to a new size on screen: the
        // window takes up its factor, and draws it whole.
        virtual void ScreenChanged() = 0;

    protected:
        ~Host() = default;
    };

    InputRouter(Window& window, Host& host, WindowFrame& frame, WindowPresenter& presenter, AlertHost& alerts);
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    // An SDL event that is not one the window posted itself.
    void Take(const SDL_Event& event);
    // The cursor of the view under the pointer; none while the pointer is
    // out of the window, over no view or over the open menu. Call with the
    // window locked.
    std::shared_ptr<const Cursor> CursorAtPointer() const;

private:
    bool quitShortcutTaken(const SDL_Event& event);
    void windowEvent(const SDL_Event& event);
    void activationChanged();

    // Positions in frame pixels; each takes the window's lock.
    void mouseMoved(int x, int y, uint32_t buttons);
    void mouseButton(int x, int y, bool down, uint32_t buttons);
    void pointerLeft();
    void key(int32_t sym, uint16_t modifiers);
    void text(const char* utf8);

    View* viewAt(int x, int y) const;
    Point toView(const View* view, int x, int y) const;
    void sendKey(const std::string& bytes, int32_t functionKey);
    bool menuOpen() const;

    Window& mWindow;
    Host& mHost;
    WindowFrame& mFrame;
    WindowPresenter& mPresenter;
    AlertHost& mAlerts;
    View* mMouseGrab = nullptr;  // the view a button went down in, while held
    Point mPointer;              // the last pointer position, in frame pixels
    bool mPointerIn = false;     // whether the pointer is in the window
    bool mHasFocus = true;
    bool mMinimised = false;
    bool mActive = true;  // as the window's hook last heard it
};

}  // namespace platform
