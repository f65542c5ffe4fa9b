#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Message.h"
#include "platform/core/Rect.h"
#include "platform/picture/ColorMap.h"

namespace platform {

class Bitmap;
class Cursor;
class Window;
class WindowFrame;

// Transit codes of MouseMoved.
enum : uint32_t {
    kEnteredView = 0,
    kInsideView = 1,
    kExitedView = 2,
    kOutsideView = 3,
};

// A rectangular area of a window that draws and takes input. The window
// owns its views; they do not nest. The hooks run on the window's thread
// with the window locked, except where a caller invokes them itself.
class View {
public:
    View(Rect frame, const char* name);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    const char* Name() const { return mName.c_str(); }
    // The window the view belongs to, or null before AddChild.
    class Window* Window() const { return mWindow; }

    Rect Frame() const;   // in window coordinates
    Rect Bounds() const;  // the visible area in the view's own, scrolled, coordinates
    void ResizeTo(float width, float height);
    // After ScrollTo(x, y) view point (x, y) sits at the view's top-left.
    void ScrollTo(float x, float y);
    void ScrollTo(Point where) { ScrollTo(where.x, where.y); }
    Point ScrollOffset() const;

    // With true, key presses in the window come to this view.
    void MakeFocus(bool focus = true);
    bool IsFocus() const;

    // Colour the window paints under the view before drawing it.
    void SetViewColor(rgb_color color);
    rgb_color ViewColor() const;

    // The pointer's shape over the view; none (the default) is the usual arrow.
    void SetViewCursor(std::shared_ptr<const Cursor> cursor);
    std::shared_ptr<const Cursor> ViewCursor() const;

    // Copies the part `source` of the bitmap 1:1 to `destination`, given in
    // the view's coordinates, through the screen colour map. Only what lies
    // in the visible part of the view reaches the window. Any thread may
    // call it; it takes the window's lock itself.
    void DrawBitmap(const Bitmap* bitmap, Rect source, Rect destination);

    // Asks the window's thread to call Draw(Bounds()) soon.
    void Invalidate();

    virtual void AttachedToWindow() {}
    virtual void Draw(Rect update) { (void)update; }
    virtual void MouseDown(Point where) { (void)where; }
    virtual void MouseMoved(Point where, uint32_t transit, const Message* dragMessage)
    {
        (void)where, (void)transit, (void)dragMessage;
    }
    virtual void KeyDown(const char* bytes, int32_t numBytes) { (void)bytes, (void)numBytes; }
    virtual void MessageReceived(Message* message) { (void)message; }

private:
    friend class InputRouter;
    friend class MenuBar;
    friend class Window;

    // Without a target the window itself takes the message: a menu item's.
    void dispatchToWindow(Message& message);

    std::string mName;
    class Window* mWindow = nullptr;
    WindowFrame* mWindowFrame = nullptr;  // the window's, where the view draws
    // Guarded by the window's lock once attached.
    Rect mFrame;
    Point mScroll;
    rgb_color mViewColor{255, 255, 255, 255};
    std::shared_ptr<const Cursor> mCursor;
    bool mPointerInside = false;  // for the transit codes
};

}  // namespace platform
