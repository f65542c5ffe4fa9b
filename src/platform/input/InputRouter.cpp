/*
 * Turns SDL events into messages for the views and into actions on the menu bar and the window. An
 * event is offered to the quit shortcut, then to the alerts, and what is left goes to a handler if
 * it concerns this window. The mouse, key and text handlers take the window lock first and give up
 * without it; while a menu is open they keep input from the views. The pointer's place, the view
 * holding the mouse, and the focus and minimised states are remembered from one event to the next.
 */
#include "platform/input/InputRouter.h"

#include <SDL.h>

#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/alert/AlertHost.h"
#include "platform/core/Message.h"
#include "platform/input/KeyTranslator.h"
#include "platform/menu/MenuBar.h"
#include "platform/present/WindowPresenter.h"
#include "platform/view/View.h"
#include "platform/window/Window.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowLocker.h"

namespace platform {

InputRouter::InputRouter(Window& window, Host& host, WindowFrame& frame, WindowPresenter& presenter, AlertHost& alerts)
    : mWindow(window),
      mHost(host),
      mFrame(frame),
      mPresenter(presenter),
      mAlerts(alerts)
{
}

void InputRouter::Take(const SDL_Event& event)
{
    // The order counts: an event the alerts take goes no further, so the quit shortcut has to be
    // tried before them.
    if (quitShortcutTaken(event) || mAlerts.Take(event, mPresenter))
        return;
    const uint32_t id = mWindow.SdlWindowId();
    // SDL uses window id 0 for an event tied to no window; such events are accepted too.
    auto ours = [id](uint32_t windowId) { return windowId == 0 || windowId == id; };
    int x = 0, y = 0;
    switch (event.type) {
    case SDL_MOUSEMOTION:
        if (ours(event.motion.windowID)) {
            mPresenter.ToFrame(event.motion.x, event.motion.y, x, y);
            mouseMoved(x, y, event.motion.state);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (ours(event.button.windowID)) {
            mPresenter.ToFrame(event.button.x, event.button.y, x, y);
            // The event numbers its button, while a motion event carries a mask. SDL_BUTTON makes
            // a mask here as well: button 3 becomes 4.
            mouseButton(x, y, event.type == SDL_MOUSEBUTTONDOWN, SDL_BUTTON(event.button.button));
        }
        break;
    case SDL_KEYDOWN:
        // A held Ctrl + key runs its menu item once, not at the repeat rate,
        // a held F11 or Alt+Enter toggles the screen once, a held F12 saves one picture.
        if (ours(event.key.windowID) &&
            !(event.key.repeat && ((event.key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) ||
                                   event.key.keysym.sym == SDLK_F11 || event.key.keysym.sym == SDLK_F12)))
            key(event.key.keysym.sym, event.key.keysym.mod);
        break;
    case SDL_TEXTINPUT:
        if (ours(event.text.windowID))
            text(event.text.text);
        break;
    case SDL_WINDOWEVENT:
        if (ours(event.window.windowID))
            windowEvent(event);
        break;
    }
}

// Steps in only while an alert is up; otherwise the same key press goes on to key, which runs it
// as an ordinary shortcut. When the bar does not take it, the alerts still get the event.
bool InputRouter::quitShortcutTaken(const SDL_Event& event)
{
    // Quitting works whatever is up: the quit item's shortcut passes the
    // alerts, which the quit then answers with their Escape button.
    if (event.type != SDL_KEYDOWN || event.key.repeat || !(event.key.keysym.mod & KMOD_CTRL) || !mAlerts.IsUp())
        return false;
    const SDL_Keycode sym = event.key.keysym.sym;
    // The range test must come before isalnum, which is undefined for most values outside a byte;
    // SDL's codes for keys without a character lie far above 127.
    if (sym < 0 || sym >= 128 || !std::isalnum(sym))
        return false;
    WindowLocker lock(mWindow);
    MenuBar* bar = lock ? mHost.Bar() : nullptr;
    return bar && bar->InvokeQuitShortcut(char(sym), (event.key.keysym.mod & KMOD_SHIFT) ? uint32_t(kShiftKey) : 0u);
}

void InputRouter::windowEvent(const SDL_Event& event)
{
    switch (event.window.event) {
    case SDL_WINDOWEVENT_LEAVE:
        pointerLeft();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        mPresenter.Exposed();
        // What the window showed may be lost, so the whole frame is due again, not just the parts
        // that change next.
        if (WindowLocker lock{mWindow})
            mFrame.MarkAllChanged();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        mPresenter.Resized();
        mHost.ScreenChanged();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        // The window is asked first and can refuse: Quit runs only if QuitRequested agrees.
        if (WindowLocker lock{mWindow}; lock && mWindow.QuitRequested())
            mWindow.Quit();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        mHasFocus = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        activationChanged();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        mMinimised = true;
        activationChanged();
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        mMinimised = false;
        activationChanged();
        break;
    }
}

// The window counts as active when it has the focus and is not minimised. Minimising may bring two
// events, minimised and focus lost: the first turns mActive false and tells the window, the second
// finds no change and returns.
void InputRouter::activationChanged()
{
    const bool active = mHasFocus && !mMinimised;
    if (active == mActive)
        return;
    mActive = active;
    if (WindowLocker lock{mWindow})
        mWindow.WindowActivated(active);
}

bool InputRouter::menuOpen() const
{
    const MenuBar* bar = mHost.Bar();
    return bar && bar->isTracking();
}

View* InputRouter::viewAt(int x, int y) const
{
    const std::vector<View*>& views = mHost.Views();
    // Searched from the last view to the first, so where two overlap the later one in the list
    // gets the pointer.
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if ((*it)->mFrame.Contains(Point(float(x), float(y))))
            return *it;
    return nullptr;
}

// From frame to view coordinates: the view's corner is taken off and its scroll added. In a view
// whose left edge is 100, scrolled by 30, x = 120 becomes 50.
Point InputRouter::toView(const View* view, int x, int y) const
{
    return Point(float(x) - view->mFrame.left + view->mScroll.x, float(y) - view->mFrame.top + view->mScroll.y);
}

void InputRouter::mouseMoved(int x, int y, uint32_t buttons)
{
    WindowLocker lock(mWindow);
    if (!lock)
        return;
    // Kept up to date under an open menu too, because CursorAtPointer and pointerLeft work from
    // it.
    mPointer = Point(float(x), float(y));
    mPointerIn = true;
    // The views' inside marks stay as they are while a menu tracks the pointer; the first move
    // after it closes compares against them and reports the views left and entered.
    if (menuOpen()) {
        mHost.Bar()->trackMoved(mPointer);
        mFrame.MarkAllChanged();
        return;
    }
    // Views the pointer leaves hear of it before the one it enters.
    std::vector<std::pair<View*, uint32_t>> transits;
    // All marks are updated and all transits worked out before the first message is delivered, so
    // a view's handler never runs with the marks half changed.
    for (View* view : mHost.Views()) {
        bool inside = view->mFrame.Contains(mPointer);
        uint32_t transit = inside ? (view->mPointerInside ? kInsideView : kEnteredView)
                                  : (view->mPointerInside ? kExitedView : kOutsideView);
        view->mPointerInside = inside;
        // A view the pointer was and stays outside of hears nothing, unless it holds the mouse: it
        // took the press and follows the drag beyond its edges.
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
        mHost.Deliver(message, view);
    }
}

// The leave event carries no position, so the views that had the pointer are told of its exit at
// the last known place, with no buttons held.
void InputRouter::pointerLeft()
{
    WindowLocker lock(mWindow);
    if (!lock)
        return;
    mPointerIn = false;
    for (View* view : mHost.Views()) {
        if (!view->mPointerInside)
            continue;
        // Cleared so that the pointer's return counts as entering again.
        view->mPointerInside = false;
        Message message(kMouseMoved);
        message.AddPoint("where", toView(view, int(mPointer.x), int(mPointer.y)));
        message.AddInt32("buttons", 0);
        message.AddInt32("be:transit", int32_t(kExitedView));
        mHost.Deliver(message, view);
    }
}

void InputRouter::mouseButton(int x, int y, bool down, uint32_t buttons)
{
    WindowLocker lock(mWindow);
    if (!lock)
        return;
    mPointer = Point(float(x), float(y));
    mPointerIn = true;
    if (menuOpen()) {
        // A release over an open menu still ends the grab; otherwise the view would go on
        // following moves after the button is up.
        if (!down)
            mMouseGrab = nullptr;
        mHost.Bar()->trackButton(mPointer, down);
        mFrame.MarkAllChanged();
        return;
    }
    View* target = viewAt(x, y);
    if (down) {
        // A press outside all views sets this to null and sends nothing.
        mMouseGrab = target;
        if (!target)
            return;
        Message message(kMouseDown);
        message.AddPoint("where", toView(target, x, y));
        message.AddInt32("buttons", int32_t(buttons));
        mHost.Deliver(message, target);
        return;
    }
    mMouseGrab = nullptr;
    // A release goes to the view under the pointer, even if another took the press, and to the
    // focused view when there is none. Without either, the message goes out with no target and no
    // "where".
    if (!target)
        target = mWindow.CurrentFocus();
    Message message(kMouseUp);
    if (target)
        message.AddPoint("where", toView(target, x, y));
    mHost.Deliver(message, target);
}

// The tests run in order of precedence: the screen's own keys, then an open menu, which swallows
// the rest and closes on Escape, then Ctrl shortcuts, function keys and keys that stand for a
// byte. A key that fits none of these sends nothing.
void InputRouter::key(int32_t sym, uint16_t mod)
{
    WindowLocker lock(mWindow);
    if (!lock)
        return;
    // The screen's own keys: F11 and Alt+Enter, F12, never seen by the views.
    if (sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT))) {
        mWindow.SetFullScreen(!mWindow.IsFullScreen());
        return;
    }
    if (sym == SDLK_F12) {
        mHost.SaveScreenshot();
        return;
    }
    MenuBar* bar = mHost.Bar();
    if (menuOpen()) {
        if (sym == SDLK_ESCAPE) {
            bar->close();
            mFrame.MarkAllChanged();
        }
        return;
    }
    // Ctrl with a letter or digit ends here whether or not a menu item matches, so the views do
    // not see it as a key.
    if ((mod & KMOD_CTRL) && sym >= 0 && sym < 128 && std::isalnum(sym)) {
        if (bar)
            bar->InvokeShortcut(char(sym), (mod & KMOD_SHIFT) ? uint32_t(kShiftKey) : 0u);
        return;
    }
    if (int32_t function = KeyTranslator::FunctionKey(sym)) {
        // The byte is the same for all function keys; the number sent beside it tells them apart.
        sendKey(std::string(1, char(kFunctionKey)), function);
        return;
    }
    if (uint8_t byte; KeyTranslator::ByteForKey(sym, byte))
        sendKey(std::string(1, char(byte)), 0);
}

void InputRouter::text(const char* utf8)
{
    WindowLocker lock(mWindow);
    // Typed text is dropped under an open menu, just as key drops its keys.
    if (!lock || menuOpen())
        return;
    // One key-down per character, as if each had been typed alone.
    for (const char* p = utf8; *p;) {
        // The length has to be at least 1 and must not reach past the closing zero, or the loop
        // would not end properly.
        size_t length = KeyTranslator::CharacterLength(p);
        sendKey(std::string(p, length), 0);
        p += length;
    }
}

// Null means that no view's cursor applies: the pointer is outside the window, a menu is open, no
// view lies under it, or that view has set none.
std::shared_ptr<const Cursor> InputRouter::CursorAtPointer() const
{
    if (!mPointerIn || menuOpen())
        return nullptr;
    View* view = viewAt(int(mPointer.x), int(mPointer.y));
    return view ? view->mCursor : nullptr;
}

void InputRouter::sendKey(const std::string& bytes, int32_t functionKey)
{
    Message message(kKeyDown);
    message.AddString("bytes", bytes);
    // The modifiers are those held at the time of sending, since a text event carries none of its
    // own.
    message.AddInt32("modifiers", int32_t(SDL_GetModState()));
    // Left out for ordinary keys, so the presence of "key" marks a function key.
    if (functionKey)
        message.AddInt32("key", functionKey);
    mHost.Deliver(message, mWindow.CurrentFocus());
}

}  // namespace platform
