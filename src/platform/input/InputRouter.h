#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Rect.h"

namespace platform {

class Cursor;
class View;
class Window;

// Turns the window's mouse and keyboard into messages for its views: the
// view under the pointer hears of its moves, with transit codes as it comes
// and goes; a button goes to the view it went down in until it comes up;
// keys go to the focus view, Ctrl + letter to the menu bar's shortcuts, and
// the screen's own keys (F11, Alt+Enter, F12) never reach a view. Runs on
// the window's thread; every call takes the window's lock.
class InputRouter {
public:
    explicit InputRouter(Window& window) : mWindow(window) {}
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    // Positions in frame pixels.
    void MouseMoved(int x, int y, uint32_t buttons);
    void MouseButton(int x, int y, bool down, uint32_t buttons);
    void PointerLeft();
    void Key(int32_t sym, uint16_t modifiers);
    void Text(const char* utf8);
    // The cursor of the view under the pointer; none while the pointer is
    // out of the window, over no view or over the open menu. Call with the
    // window locked.
    std::shared_ptr<const Cursor> CursorAtPointer() const;

private:
    View* viewAt(int x, int y) const;
    Point toView(const View* view, int x, int y) const;
    void sendKey(const std::string& bytes, int32_t key);

    Window& mWindow;
    View* mMouseGrab = nullptr;  // the view a button went down in, while held
    Point mPointer;              // the last pointer position, in frame pixels
    bool mPointerIn = false;     // whether the pointer is in the window
};

}  // namespace platform
