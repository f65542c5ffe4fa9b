#include "platform/input/InputRouter.h"

#include <SDL.h>

#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/input/KeyTranslator.h"
#include "platform/menu/MenuBar.h"
#include "platform/core/Message.h"
#include "platform/view/View.h"
#include "platform/window/Window.h"
#include "platform/window/WindowLocker.h"

namespace platform {
View* InputRouter::viewAt(int x, int y) const
{
    for (auto it = mWindow.mChildren.rbegin(); it != mWindow.mChildren.rend(); ++it)
        if ((*it)->mFrame.Contains(Point(float(x), float(y))))
            return *it;
    return nullptr;
}

Point InputRouter::toView(const View* view, int x, int y) const
{
    return Point(float(x) - view->mFrame.left + view->mScroll.x, float(y) - view->mFrame.top + view->mScroll.y);
}

void InputRouter::MouseMoved(int x, int y, uint32_t buttons)
{
    WindowLocker lock(mWindow);
    if (!lock)
        return;
    mPointer = Point(float(x), float(y));
    mPointerIn = true;
    MenuBar* bar = mWindow.mMenuBar;
    if (bar && bar->isTracking()) {
        bar->trackMoved(mPointer);
        mWindow.markDirty();
        return;
    }
    // Views the pointer leaves hear of it before the one it enters.
    std::vector<std::pair<View*, uint32_t>> transits;
    for (View* view : mWindow.mChildren) {
        bool inside = view->mFrame.Contains(mPointer);
        uint32_t transit = inside ? (view->mPointerInside ? kInsideView : kEnteredView)
                                  : (view->mPointerInside ? kExitedView : kOutsideView);
        view->mPointerInside = inside;
        if (transit == kOutsideView && view != mMouseGrab)
            continue;
        auto at = transit == kExitedView ? transits.begin() : transits.end();
        transits.insert(at, {view, transit});
    }
    for (auto [view, transit] : transits) {
        Message message(kMouseMoved);
        message.AddPoint("where", toView(view, x, y));
        message.AddInt32("buttons", int32_t(buttons));
        message.AddInt32("be:transit", int32_t(transit));
        mWindow.dispatchTo(message, view);
    }
}

void InputRouter::PointerLeft()
{
    WindowLocker lock(mWindow);
    if (!lock)
        return;
    mPointerIn = false;
    for (View* view : mWindow.mChildren) {
        if (!view->mPointerInside)
            continue;
        view->mPointerInside = false;
        Message message(kMouseMoved);
        message.AddPoint("where", toView(view, int(mPointer.x), int(mPointer.y)));
        message.AddInt32("buttons", 0);
        message.AddInt32("be:transit", int32_t(kExitedView));
        mWindow.dispatchTo(message, view);
    }
}

void InputRouter::MouseButton(int x, int y, bool down, uint32_t buttons)
{
    WindowLocker lock(mWindow);
    if (!lock)
        return;
    mPointer = Point(float(x), float(y));
    mPointerIn = true;
    MenuBar* bar = mWindow.mMenuBar;
    if (bar && bar->isTracking()) {
        if (!down)
            mMouseGrab = nullptr;
        bar->trackButton(mPointer, down);
        mWindow.markDirty();
        return;
    }
    View* target = viewAt(x, y);
    if (down) {
        mMouseGrab = target;
        if (!target)
            return;
        Message message(kMouseDown);
        message.AddPoint("where", toView(target, x, y));
        message.AddInt32("buttons", int32_t(buttons));
        mWindow.dispatchTo(message, target);
        return;
    }
    mMouseGrab = nullptr;
    if (!target)
        target = mWindow.mFocus;
    Message message(kMouseUp);
    if (target)
        message.AddPoint("where", toView(target, x, y));
    mWindow.dispatchTo(message, target);
}

void InputRouter::Key(int32_t sym, uint16_t mod)
{
    WindowLocker lock(mWindow);
    if (!lock)
        return;
    // The screen's own keys: F11 and Alt+Enter, F12, never seen by the views.
    if (sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT))) {
        mWindow.applyFullScreen(!mWindow.mFullScreen.load());
        return;
    }
    if (sym == SDLK_F12) {
        mWindow.takeScreenshot();
        return;
    }
    MenuBar* bar = mWindow.mMenuBar;
    if (bar && bar->isTracking()) {
        if (sym == SDLK_ESCAPE) {
            bar->close();
            mWindow.markDirty();
        }
        return;
    }
    if ((mod & KMOD_CTRL) && sym >= 0 && sym < 128 && std::isalnum(sym)) {
        if (bar)
            bar->InvokeShortcut(char(sym), (mod & KMOD_SHIFT) ? uint32_t(kShiftKey) : 0u);
        return;
    }
    if (int32_t function = KeyTranslator::FunctionKey(sym)) {
        sendKey(std::string(1, char(kFunctionKey)), function);
        return;
    }
    if (uint8_t byte; KeyTranslator::ByteForKey(sym, byte))
        sendKey(std::string(1, char(byte)), 0);
}

void InputRouter::Text(const char* text)
{
    WindowLocker lock(mWindow);
    if (!lock || (mWindow.mMenuBar && mWindow.mMenuBar->isTracking()))
        return;
    // One key-down per character, as if each had been typed alone.
    for (const char* p = text; *p;) {
        size_t length = KeyTranslator::CharacterLength(p);
        sendKey(std::string(p, length), 0);
        p += length;
    }
}

std::shared_ptr<const Cursor> InputRouter::CursorAtPointer() const
{
    if (!mPointerIn || (mWindow.mMenuBar && mWindow.mMenuBar->isTracking()))
        return nullptr;
    View* view = viewAt(int(mPointer.x), int(mPointer.y));
    return view ? view->mCursor : nullptr;
}

void InputRouter::sendKey(const std::string& bytes, int32_t key)
{
    Message message(kKeyDown);
    message.AddString("bytes", bytes);
    message.AddInt32("modifiers", int32_t(SDL_GetModState()));
    if (key)
        message.AddInt32("key", key);
    mWindow.dispatchTo(message, mWindow.mFocus);
}

}  // namespace platform
