/*
 * Runs a window on a thread of its own, which makes the SDL window calls, paints the views into a
 * frame buffer and turns SDL events into messages for them. Other threads reach that thread
 * through user events tagged with the window's serial number, and share the views and the frame
 * buffer under the window's lock. Each turn of the loop handles events, paints the views that need
 * it, then scales a copy of the frame onto the screen. Once shown, the window is deleted by its
 * own thread when the loop ends, and Quit from another thread waits for that.
 */
#include "platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/AlertPanel.h"
#include "platform/Application.h"
#include "platform/DesktopLook.h"
#include "platform/Font.h"
#include "platform/FrameScaler.h"
#include "platform/MenuBar.h"
#include "platform/Sdl.h"
#include "platform/View.h"
#include "platform/WindowPlacement.h"

namespace platform {

// What the window's thread keeps of SDL.
struct WindowPresenter {
    SDL_Window* window = nullptr;
    std::vector<uint32_t> staging;  // the composed frame on its way to the screen
    FrameScaler scaler;
    float pixelsPerPoint = 1;  // above 1 on a high-density screen
    bool clearBorder = true;   // the border needs painting again
};

namespace {


// User event codes; data1 is the window's serial number, which unlike its
// address is never reused.
enum : Sint32 { kWakeEvent = 1, kSyncEvent = 2, kQuitEvent = 3, kFullScreenEvent = 4, kScreenSizeEvent = 5,
              kAlertEvent = 6 };

// Set before windows are shown.
std::atomic<int> gStartScale{0};
std::atomic<bool> gStartFullScreen{false};

// The static's initializer registers the type once, whichever thread calls first; every later call
// returns the same number.
uint32_t userEventType()
{
    static const uint32_t type = SDL_RegisterEvents(1);
    return type;
}

std::atomic<uintptr_t> gNextSerial{1};

// Succeeds only when SDL really queued the event; one dropped by a filter counts as failure. The
// value travels inside the data2 pointer and is never dereferenced.
bool pushUserEvent(Sint32 code, uintptr_t serial, uint64_t value = 0)
{
    SDL_Event event{};
    event.type = userEventType();
    event.user.code = code;
    event.user.data1 = reinterpret_cast<void*>(serial);
    event.user.data2 = reinterpret_cast<void*>(uintptr_t(value));
    return SDL_PushEvent(&event) == 1;
}

// Holds the window's lock for a scope, when it can be had.
class Locker {
public:
    // Locking can fail once the window is closing, so users test the object before touching shared
    // state. The lock has to nest: handleKey holds it while applyFullScreen takes it again.
    explicit Locker(Window& window) : mWindow(window), mLocked(window.Lock()) {}
    ~Locker()
    {
        if (mLocked)
            mWindow.Unlock();
    }
    Locker(const Locker&) = delete;
    Locker& operator=(const Locker&) = delete;
    explicit operator bool() const { return mLocked; }

private:
    Window& mWindow;
    bool mLocked;
};

}  // namespace

// Sides are inclusive, so a frame whose Width() is 639 gets 640 pixels; the floor of 1 keeps the
// buffer from being empty. Registration comes last, when the members other threads may use are set
// up.
Window::Window(Rect frame, const char* title, uint32_t flags)
    : mFrame(frame),
      mTitle(title ? title : ""),
      mFlags(flags),
      mWidth(std::max(1, int(std::floor(frame.Width())) + 1)),
      mHeight(std::max(1, int(std::floor(frame.Height())) + 1)),
      mFrameBuffer(size_t(mWidth) * size_t(mHeight), look::kWindowGrey),
      mSerial(gNextSerial.fetch_add(1)),
      mAlertArea(Bounds())
{
    Application::registerWindow(this);
}

Window::~Window()
{
    // Taken off the application's list first, so that no other thread finds the window there while
    // its views are being deleted.
    Application::unregisterWindow(this);
    mLock.LockWhileClosing();
    for (View* view : mChildren)
        delete view;
    mChildren.clear();
    // Threads still waiting for the lock must be out of Lock before the memory goes.
    mLock.ReleaseWaiters();
}

// Takes ownership of the view in every case: if the lock can't be had, the view is deleted here,
// and the caller must not use it again.
void Window::AddChild(View* view)
{
    if (!view)
        return;
    Locker lock(*this);
    if (!lock) {
        delete view;
        return;
    }
    view->mWindow = this;
    mChildren.push_back(view);
    if (auto* bar = dynamic_cast<MenuBar*>(view))
        mMenuBar = bar;
    view->AttachedToWindow();
    // Views added before the window is shown need no entry here, because threadMain queues all
    // children for the first paint.
    if (mShown.load()) {
        mNeedsPaint.push_back(view);
        wake();
    }
}

View* Window::FindView(const char* name) const
{
    Locker lock(*const_cast<Window*>(this));
    for (View* view : mChildren)
        if (name && view->mName == name)
            return view;
    return nullptr;
}

View* Window::CurrentFocus() const
{
    Locker lock(*const_cast<Window*>(this));
    return mFocus;
}

bool Window::Lock()
{
    return mLock.Lock();
}

void Window::Unlock()
{
    mLock.Unlock();
}

bool Window::IsLocked() const
{
    return mLock.IsLocked();
}

// ---- showing and closing ----

void Window::Show()
{
    // Does nothing on a second call, nor after a failed start, whose finished thread is still
    // joinable.
    if (mShown.load() || mThread.joinable())
        return;
    // The promises are shared with the thread because it fulfils `gone` after the window, and with
    // it every member, has been deleted.
    auto ready = std::make_shared<std::promise<void>>();
    auto gone = std::make_shared<std::promise<void>>();
    std::future<void> started = ready->get_future();
    mGone = gone->get_future().share();
    mThread = std::thread(&Window::threadMain, this, ready, gone);
    // Returns once the window has presented its first frame or failed to open.
    started.wait();
}

bool Window::SetIcon(std::vector<uint32_t> argb, int width, int height)
{
    // The window's thread reads the icon without a lock, so it can be changed only before that
    // thread exists. The pixel count must match the size exactly.
    if (mShown.load() || mThread.joinable() || width <= 0 || height <= 0 || argb.size() != size_t(width) * height)
        return false;
    mIcon = std::move(argb);
    mIconWidth = width;
    mIconHeight = height;
    return true;
}

void Window::applyIcon()
{
    if (mIcon.empty())
        return;
    // The surface borrows the pixels of mIcon instead of copying them; freeing it leaves the
    // vector alone.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(mIcon.data(), mIconWidth, mIconHeight, 32,
                                                           mIconWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon)
        return;  // the window simply goes without
    SDL_SetWindowIcon(mPresenter->window, icon);
    SDL_FreeSurface(icon);
}

void Window::threadMain(std::shared_ptr<std::promise<void>> ready, std::shared_ptr<std::promise<void>> gone)
{
    mThreadId.store(std::this_thread::get_id());
    // Otherwise SDL would catch SIGINT and SIGTERM and turn them into quit events, which
    // handleEvent doesn't act on.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // On failure `ready` is still fulfilled, or Show would wait forever. mShown stays false and
    // the thread stays joinable, which sends a later Quit down its joining path.
    if (!sdlInitSubSystem(SDL_INIT_VIDEO)) {
        std::fprintf(stderr, "Window \"%s\": no video: %s\n", mTitle.c_str(), SDL_GetError());
        mThreadId.store(std::thread::id());
        SDL_TLSCleanup();
        ready->set_value();
        return;
    }
    mPresenter = std::make_unique<WindowPresenter>();
    mPresenter->staging.resize(mFrameBuffer.size());
    mPresenter->window =
        WindowPlacement::Open(mTitle.c_str(), mWidth, mHeight, gStartScale.load(), int(mFrame.left), int(mFrame.top),
                              SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!mPresenter->window) {
        std::fprintf(stderr, "Window \"%s\": %s\n", mTitle.c_str(), SDL_GetError());
        mPresenter.reset();
        sdlQuitSubSystem(SDL_INIT_VIDEO);
        mThreadId.store(std::thread::id());
        SDL_TLSCleanup();
        ready->set_value();
        return;
    }
    mSdlWindowId.store(SDL_GetWindowID(mPresenter->window));
    // Keeps the user from shrinking the window until part of the frame is cut off.
    SDL_SetWindowMinimumSize(mPresenter->window, mWidth, mHeight);
    fitToScreen();
    applyIcon();
    mFont = Font::open(Font::kDefaultPath, look::kFontSize);
    userEventType();
    if (gStartFullScreen.load())
        applyFullScreen(true);

    // Replaces the list with all children, since views added before now were attached without
    // being queued.
    if (Locker lock{*this})
        mNeedsPaint = mChildren;
    mShown.store(true);
    // Set only when the presenter exists, because from here on other threads may push events that
    // use it.
    mLoopRunning.store(true);
    paintPending();
    present();
    ready->set_value();

    while (!mQuitLoop.load()) {
        SDL_Event event;
        // The wait of at most 100 ms also picks up a quit flag or a dirty mark that came without
        // an event. The inner loop then drains the queue, so a burst of events costs one repaint.
        if (SDL_WaitEventTimeout(&event, 100)) {
            handleEvent(&event);
            while (!mQuitLoop.load() && SDL_PollEvent(&event))
                handleEvent(&event);
        }
        paintPending();
        if (mDirty.load(std::memory_order_relaxed))
            present();
    }
    // This deletes the window, so from here on only locals may be used.
    closeOnThread();
    SDL_TLSCleanup();  // SDL keeps per-thread data for threads it did not start
    // Comes last, so a thread waiting in Quit goes on only when the window and its SDL resources
    // are gone.
    gone->set_value();
}

// The order matters. mLoopRunning is cleared before closeAlerts takes the alert mutex, so an alert
// added at the same moment either is in the list and gets answered there, or sees the stopped loop
// and answers itself. The panels go before the SDL window and video.
void Window::closeOnThread()
{
    mLock.SetClosing();
    mLoopRunning.store(false);
    Application::unregisterWindow(this);
    closeAlerts();
    mFont.reset();
    SDL_DestroyWindow(mPresenter->window);
    mPresenter.reset();
    sdlQuitSubSystem(SDL_INIT_VIDEO);
    {
        // Wake anyone waiting in Sync: there is nothing left to wait for.
        std::lock_guard lock(mSyncMutex);
        // The largest value satisfies every ticket, so all waiters wake with success.
        mSyncDone = UINT64_MAX;
    }
    mSyncCv.notify_all();
    // A thread can't join itself, and destroying a std::thread that is still joinable ends the
    // process, so it is detached before the delete.
    mThread.detach();
    delete this;
}

void Window::Quit()
{
    if (IsWindowThread()) {
        // Only the flag is set: the loop is still running further up this stack and must return
        // from the current event before the window can go.
        mQuitLoop.store(true);
        return;
    }
    // Once shown, the window's thread disposes of it. Everything it needs is
    // taken before the caller's lock is given up, since the window may be
    // gone right after.
    const bool held = IsLocked();
    if (mShown.load()) {
        std::shared_future<void> gone = mGone;
        const uintptr_t serial = mSerial;
        mLock.SetClosing();
        mQuitLoop.store(true);
        // The flag alone would be enough; the event cuts short the loop's wait.
        pushUserEvent(kQuitEvent, serial);
        // The destructor needs the lock on the window's thread. If the caller kept even one level
        // of it while waiting for `gone`, neither thread could go on.
        if (held)
            mLock.UnlockFully();
        gone.wait();
        return;
    }
    // Never shown, so no loop will dispose of the window and the caller deletes it here.
    mLock.SetClosing();
    if (held)
        mLock.UnlockFully();
    if (mThread.joinable())  // its thread could not bring up video
        mThread.join();
    delete this;
}

bool Window::Sync(bigtime_t timeout)
{
    if (!mLoopRunning.load())
        return false;
    // Each caller gets its own number and waits until the loop has handled an event with that
    // number or a higher one. The window's own thread shouldn't call this, since it would be
    // waiting for itself to handle the event.
    uint64_t ticket = mSyncNext.fetch_add(1) + 1;
    if (!pushUserEvent(kSyncEvent, mSerial, ticket))
        return false;
    std::unique_lock lock(mSyncMutex);
    return mSyncCv.wait_for(lock, std::chrono::microseconds(timeout), [&] { return mSyncDone >= ticket; });
}

void Window::wake()
{
    // The exchange lets only the first of several wakes push an event. The flag is cleared when
    // that event is handled or a frame is presented.
    if (mLoopRunning.load() && !mWakePending.exchange(true))
        pushUserEvent(kWakeEvent, mSerial);
}

// ---- alerts ----

void Window::SetAlertArea(Rect area)
{
    if (Locker lock{*this})
        mAlertArea = area;
}

// Callable from any thread; the result is the chosen button, or -1 if the alert couldn't be opened
// or the window closed first. The mutex is held from adding the alert to the check of the loop, so
// pop_back can only remove the entry just added.
std::future<int32_t> Window::showAlert(std::unique_ptr<AlertPanel> panel)
{
    auto hosted = std::make_unique<HostedAlert>();
    hosted->panel = std::move(panel);
    std::future<int32_t> answer = hosted->answer.get_future();
    HostedAlert* mine = hosted.get();
    std::lock_guard lock(mAlertMutex);
    mAlerts.push_back(std::move(hosted));
    // Once the loop has stopped, the closing window answers what is left.
    if (!mLoopRunning.load() || !pushUserEvent(kAlertEvent, mSerial)) {
        mine->answer.set_value(-1);
        mAlerts.pop_back();
    }
    return answer;
}

void Window::openAlerts()
{
    // Centred on the alert area, as the screen shows it.
    int x = 0, y = 0;
    Rect area;
    if (Locker lock{*this})
        area = mAlertArea;
    // Edges are inclusive, hence the + 1: an area from 0 to 639 has its centre at 320. At factor 2
    // with offset 320 that is target pixel 960, and on a screen with 2 pixels per point it is 480
    // points from the window's left edge.
    mPresenter->scaler.ToTarget(int(area.left + area.right + 1) / 2, int(area.top + area.bottom + 1) / 2, x, y);
    int windowX = 0, windowY = 0;
    SDL_GetWindowPosition(mPresenter->window, &windowX, &windowY);
    const float ratio = mPresenter->pixelsPerPoint;
    x = windowX + int(float(x) / ratio);
    y = windowY + int(float(y) / ratio);

    std::lock_guard lock(mAlertMutex);
    for (auto it = mAlerts.begin(); it != mAlerts.end();) {
        HostedAlert& alert = **it;
        // One event may find several alerts waiting, or ones already open; those are passed over.
        // A panel that can't open is answered with -1, which lets Alert::Go try another way.
        if (alert.open || (alert.open = alert.panel->Open(mPresenter->window, mFactor.load(), ratio, x, y))) {
            ++it;
            continue;
        }
        alert.panel.reset();
        alert.answer.set_value(-1);
        it = mAlerts.erase(it);
    }
}

// Returns true when the event is used up and must not reach the window. Open panels are offered it
// first, in the order they were added.
bool Window::alertTakes(const void* raw)
{
    std::lock_guard lock(mAlertMutex);
    if (mAlerts.empty())
        return false;
    const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
    for (auto it = mAlerts.begin(); it != mAlerts.end(); ++it) {
        HostedAlert& alert = **it;
        if (!alert.open)
            continue;
        const int32_t chosen = alert.panel->HandleEvent(event);
        if (chosen >= 0) {
            alert.panel.reset();
            alert.answer.set_value(chosen);
            mAlerts.erase(it);
            mPresenter->clearBorder = true;
            markDirty();
            // Must return at once, since the erase has invalidated the iterator.
            return true;
        }
    }
    // Modal: while an alert is up the window's own input waits.
    switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
        return true;
    case SDL_WINDOWEVENT:
        // A close request is swallowed while an alert is up, but exposure and size changes pass
        // through so the window keeps repainting behind it.
        return event.window.event == SDL_WINDOWEVENT_CLOSE;
    }
    return false;
}

void Window::closeAlerts()
{
    std::lock_guard lock(mAlertMutex);
    for (auto& alert : mAlerts) {
        alert->panel.reset();
        alert->answer.set_value(-1);
    }
    mAlerts.clear();
}

// ---- drawing ----

void Window::paintViewLocked(View* view)
{
    // Clipped to the last valid pixel on each side, so the fills below can't run outside the
    // buffer.
    Rect visible = view->mFrame & Rect(0, 0, float(mWidth - 1), float(mHeight - 1));
    if (visible.IsValid()) {
        rgb_color c = view->mViewColor;
        uint32_t argb = 0xFF000000u | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
        // Only whole pixels inside the rectangle are filled: from 10.5 to 20.5 means columns 11 to
        // 20, both included.
        int x0 = int(std::ceil(visible.left)), x1 = int(std::floor(visible.right));
        for (int y = int(std::ceil(visible.top)); y <= int(std::floor(visible.bottom)); ++y)
            std::fill(&mFrameBuffer[size_t(y) * size_t(mWidth) + size_t(x0)],
                      &mFrameBuffer[size_t(y) * size_t(mWidth) + size_t(x1)] + 1, argb);
        markDirty();
    }
    view->Draw(view->Bounds());
}

void Window::paintPending()
{
    Locker lock(*this);
    if (!lock)
        return;
    std::vector<View*> pending;
    // Swapped out first, so a view queued again during its own Draw waits for the next round
    // instead of changing the list in use.
    pending.swap(mNeedsPaint);
    // Walking the children rather than the queue keeps their stacking order, paints a view queued
    // twice only once, and never touches a queued pointer that is no longer a child.
    for (View* view : mChildren)
        if (std::find(pending.begin(), pending.end(), view) != pending.end())
            paintViewLocked(view);
}

// An open menu is drawn only on the copy, so closing it needs no repaint of the views beneath. The
// output must hold mWidth * mHeight pixels.
void Window::composeLocked(uint32_t* out) const
{
    std::memcpy(out, mFrameBuffer.data(), mFrameBuffer.size() * sizeof(uint32_t));
    if (mMenuBar && mMenuBar->isTracking())
        mMenuBar->composeOverlay(out, mWidth, mHeight);
}

void Window::present()
{
    mWakePending.store(false);
    {
        Locker lock(*this);
        if (!lock)
            return;
        // Cleared under the lock before copying, so anything drawn afterwards sets it again and
        // gets its own frame. The lock covers only the copy; the slower work on the screen surface
        // runs without it.
        mDirty.store(false, std::memory_order_relaxed);
        composeLocked(mPresenter->staging.data());
    }
    SDL_Surface* surface = SDL_GetWindowSurface(mPresenter->window);
    if (!surface || surface->format->BytesPerPixel != 4)
        return;
    FrameScaler& scaler = mPresenter->scaler;
    // The surface may already have a new size before its size event arrives, so the fit is checked
    // on every frame.
    if (surface->w != scaler.TargetWidth() || surface->h != scaler.TargetHeight()) {
        scaler.Fit(mWidth, mHeight, surface->w, surface->h);
        mFactor.store(scaler.Factor());
        mPresenter->clearBorder = true;
    }
    // The frame is ARGB; X servers and SDL's own surfaces take it as it is.
    const bool direct = surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                        surface->format->format == SDL_PIXELFORMAT_RGB888;
    // Can be done in place because the check above has made sure that the target format also uses
    // 4 bytes per pixel.
    if (!direct)
        SDL_ConvertPixels(mWidth, mHeight, SDL_PIXELFORMAT_ARGB8888, mPresenter->staging.data(), mWidth * 4,
                          surface->format->format, mPresenter->staging.data(), mWidth * 4);
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    scaler.Draw(mPresenter->staging.data(), surface->pixels, surface->pitch, mPresenter->clearBorder);
    mPresenter->clearBorder = false;
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(mPresenter->window);
}

// ---- the window on screen ----

void Window::SetStartPresentation(int scale, bool fullScreen)
{
    gStartScale.store(std::max(0, scale));
    gStartFullScreen.store(fullScreen);
}

void Window::fitToScreen()
{
    int points = 0, pointsHigh = 0, pixels = 0, pixelsHigh = 0;
    SDL_GetWindowSize(mPresenter->window, &points, &pointsHigh);
    SDL_GetWindowSizeInPixels(mPresenter->window, &pixels, &pixelsHigh);
    // A window 1280 points wide with 2560 pixels gives 2; a zero size falls back to 1, so the
    // ratio is never zero when divided by.
    mPresenter->pixelsPerPoint = points > 0 && pixels > 0 ? float(pixels) / float(points) : 1.0f;
    mPresenter->scaler.Fit(mWidth, mHeight, pixels, pixelsHigh);
    mFactor.store(mPresenter->scaler.Factor());
    mPresenter->clearBorder = true;
    markDirty();
}

// Events come in points, so they are turned into pixels first: at 2 pixels per point, x 400 is
// pixel 800, which at factor 2 and offset 320 is frame column 240. Border points give values
// outside the frame, which the callers accept.
void Window::toFrame(int x, int y, int& frameX, int& frameY) const
{
    const float ratio = mPresenter->pixelsPerPoint;
    mPresenter->scaler.ToFrame(int(float(x) * ratio), int(float(y) * ratio), frameX, frameY);
}

// SDL's window calls belong to the window's thread, so other threads send an event and return
// before the change is made. Without a running loop the request is dropped.
void Window::SetFullScreen(bool fullScreen)
{
    if (IsWindowThread())
        applyFullScreen(fullScreen);
    else if (mLoopRunning.load())
        pushUserEvent(kFullScreenEvent, mSerial, fullScreen ? 1 : 0);
}

void Window::applyFullScreen(bool fullScreen)
{
    if (fullScreen == mFullScreen.load())
        return;
    if (SDL_SetWindowFullscreen(mPresenter->window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "zorpwack: full screen: %s\n", SDL_GetError());
        // The flag is left alone on failure, so it keeps matching the real state and a later call
        // can try again.
        return;
    }
    mFullScreen.store(fullScreen);
    // Comes before the hook, so ScreenModeChanged already sees the new factor.
    fitToScreen();
    if (Locker lock{*this})
        ScreenModeChanged(fullScreen);
}

void Window::SetScreenSize(int width, int height)
{
    if (mLoopRunning.load())
        pushUserEvent(kScreenSizeEvent, mSerial, uint64_t(uint32_t(width)) << 32 | uint32_t(height));
}

// Gives the frame at its own size, unscaled, with any open menu included. When the lock can't be
// had, the result is empty and both sizes are 0.
void Window::CopyFrame(std::vector<uint32_t>& pixels, int& width, int& height)
{
    Locker lock(*this);
    if (!lock) {
        pixels.clear();
        width = height = 0;
        return;
    }
    pixels.resize(mFrameBuffer.size());
    composeLocked(pixels.data());
    width = mWidth;
    height = mHeight;
}

// ---- input ----

View* Window::viewAt(int x, int y) const
{
    // Later children are painted over earlier ones, so the search runs backwards to find the one
    // on top.
    for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it)
        if ((*it)->mFrame.Contains(Point(float(x), float(y))))
            return *it;
    return nullptr;
}

// With the view's left edge at 100 and a scroll of 50, frame x 120 becomes 70 in the view.
Point Window::toView(const View* view, int x, int y) const
{
    return Point(float(x) - view->mFrame.left + view->mScroll.x, float(y) - view->mFrame.top + view->mScroll.y);
}

// Callers hold the window's lock. The previous message is put back afterwards, so a handler that
// causes another dispatch still finds its own as the current one.
void Window::dispatchTo(Message& message, View* target)
{
    Message* outer = mCurrentMessage;
    mCurrentMessage = &message;
    DispatchMessage(&message, target);
    mCurrentMessage = outer;
}

void Window::DispatchMessage(Message* message, View* target)
{
    // Keys without a focused view, and releases with neither a view nor a focus, end here.
    if (!message || !target)
        return;
    switch (message->what) {
    case kMouseDown:
        target->MouseDown(message->FindPoint("where"));
        break;
    case kMouseMoved:
        target->MouseMoved(message->FindPoint("where"), uint32_t(message->FindInt32("be:transit")), nullptr);
        break;
    case kKeyDown: {
        const char* bytes = message->FindString("bytes");
        target->KeyDown(bytes, bytes ? int32_t(std::strlen(bytes)) : 0);
        break;
    }
    default:
        // Mouse releases also take this way, since kMouseUp has no case of its own.
        target->MessageReceived(message);
        break;
    }
}

void Window::handleEvent(const void* raw)
{
    const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
    uint32_t id = mSdlWindowId.load();
    // Events that carry window id 0 name no window and are taken as this one's.
    auto ours = [id](uint32_t windowId) { return windowId == 0 || windowId == id; };

    // Handled before the alerts get their turn, so syncing, quitting and opening further alerts
    // still work while one is up. A serial that doesn't match belongs to another window, perhaps
    // one already gone.
    if (event.type == userEventType()) {
        if (event.user.data1 != reinterpret_cast<void*>(mSerial))
            return;
        switch (event.user.code) {
        case kWakeEvent:
            mWakePending.store(false);
            break;
        case kSyncEvent: {
            {
                std::lock_guard lock(mSyncMutex);
                // Tickets are drawn and pushed in two steps, so they may arrive out of order; the
                // maximum keeps the count from going back.
                mSyncDone = std::max<uint64_t>(mSyncDone, uint64_t(uintptr_t(event.user.data2)));
            }
            mSyncCv.notify_all();
            break;
        }
        case kQuitEvent:
            mQuitLoop.store(true);
            break;
        case kFullScreenEvent:
            applyFullScreen(event.user.data2 != nullptr);
            break;
        case kAlertEvent:
            openAlerts();
            break;
        case kScreenSizeEvent: {
            const auto size = uint64_t(uintptr_t(event.user.data2));
            SDL_SetWindowSize(mPresenter->window, int(size >> 32), int(size & 0xFFFFFFFFu));
            fitToScreen();
            break;
        }
        }
        return;
    }
    if (alertTakes(raw))
        return;
    switch (event.type) {
    case SDL_MOUSEMOTION:
        if (ours(event.motion.windowID)) {
            int x, y;
            toFrame(event.motion.x, event.motion.y, x, y);
            handleMouseMotion(x, y, event.motion.state);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (ours(event.button.windowID)) {
            int x, y;
            toFrame(event.button.x, event.button.y, x, y);
            // SDL_BUTTON turns the button's number into a bit: button 3 becomes 4.
            handleMouseButton(x, y, event.type == SDL_MOUSEBUTTONDOWN, SDL_BUTTON(event.button.button));
        }
        break;
    case SDL_KEYDOWN:
        // A held Ctrl + key runs its menu item once, not at the repeat rate.
        // and a held F11 or Alt+Enter toggles the screen once.
        if (ours(event.key.windowID) &&
            !(event.key.repeat && ((event.key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) || event.key.keysym.sym == SDLK_F11)))
            handleKey(event.key.keysym.sym, event.key.keysym.mod);
        break;
    case SDL_TEXTINPUT:
        if (ours(event.text.windowID))
            handleText(event.text.text);
        break;
    case SDL_WINDOWEVENT:
        if (!ours(event.window.windowID))
            break;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_LEAVE:
            pointerLeft();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            mPresenter->clearBorder = true;
            markDirty();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            fitToScreen();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            // QuitRequested runs under the lock, and the window stays open if it refuses.
            if (Locker lock{*this}; lock && QuitRequested())
                mQuitLoop.store(true);
            break;
        }
        break;
    }
}

void Window::handleMouseMotion(int x, int y, uint32_t buttons)
{
    Locker lock(*this);
    if (!lock)
        return;
    mPointer = Point(float(x), float(y));
    // An open menu takes all pointer movement, so the views' inside flags stay as they were until
    // it closes.
    if (mMenuBar && mMenuBar->isTracking()) {
        mMenuBar->trackMoved(mPointer);
        markDirty();
        return;
    }
    // Views the pointer leaves hear of it before the one it enters.
    std::vector<std::pair<View*, uint32_t>> transits;
    // The flags of all views are updated before any message goes out. A view outside the pointer
    // is skipped unless the button went down in it, so a drag can be followed beyond its edges.
    for (View* view : mChildren) {
        bool inside = view->mFrame.Contains(mPointer);
        uint32_t transit = inside ? (view->mPointerInside ? kInsideView : kEnteredView)
                                  : (view->mPointerInside ? kExitedView : kOutsideView);
        view->mPointerInside = inside;
        if (transit == kOutsideView && view != mMouseGrab)
            continue;
        // Moving from view A to view B puts A's exit at the front and B's entry at the back,
        // whatever their order among the children.
        auto at = transit == kExitedView ? transits.begin() : transits.end();
        transits.insert(at, {view, transit});
    }
    for (auto [view, transit] : transits) {
        Message message(kMouseMoved);
        message.AddPoint("where", toView(view, x, y));
        message.AddInt32("buttons", int32_t(buttons));
        message.AddInt32("be:transit", int32_t(transit));
        dispatchTo(message, view);
    }
}

void Window::pointerLeft()
{
    Locker lock(*this);
    if (!lock)
        return;
    for (View* view : mChildren) {
        if (!view->mPointerInside)
            continue;
        view->mPointerInside = false;
        Message message(kMouseMoved);
        // The leave event carries no position, so the last known one is used.
        message.AddPoint("where", toView(view, int(mPointer.x), int(mPointer.y)));
        message.AddInt32("buttons", 0);
        message.AddInt32("be:transit", int32_t(kExitedView));
        dispatchTo(message, view);
    }
}

void Window::handleMouseButton(int x, int y, bool down, uint32_t buttons)
{
    Locker lock(*this);
    if (!lock)
        return;
    mPointer = Point(float(x), float(y));
    if (mMenuBar && mMenuBar->isTracking()) {
        // The press may have started in a view before the menu opened; the release ends that drag
        // although the view isn't told.
        if (!down)
            mMouseGrab = nullptr;
        mMenuBar->trackButton(mPointer, down);
        markDirty();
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
        dispatchTo(message, target);
        return;
    }
    // The grab ends with any release. The message goes to the view under the pointer, even if the
    // press began in another, and to the focus when there is none.
    mMouseGrab = nullptr;
    if (!target)
        target = mFocus;
    Message message(kMouseUp);
    if (target)
        message.AddPoint("where", toView(target, x, y));
    dispatchTo(message, target);
}

// Tests run in order of precedence: screen keys, an open menu, Ctrl shortcuts, function keys, then
// keys that stand for a single byte. Anything left sends nothing here; typed characters arrive
// through handleText.
void Window::handleKey(int32_t sym, uint16_t mod)
{
    Locker lock(*this);
    if (!lock)
        return;
    // The screen's own keys: F11 and Alt+Enter, never seen by the views.
    if (sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT))) {
        applyFullScreen(!mFullScreen.load());
        return;
    }
    if (mMenuBar && mMenuBar->isTracking()) {
        if (sym == SDLK_ESCAPE) {
            mMenuBar->close();
            markDirty();
        }
        return;
    }
    // The range check must come before isalnum, which is undefined for large values such as SDL's
    // codes for keys without a character. The key is used up even if there is no menu bar.
    if ((mod & KMOD_CTRL) && sym >= 0 && sym < 128 && std::isalnum(sym)) {
        if (mMenuBar)
            mMenuBar->InvokeShortcut(char(sym), (mod & KMOD_SHIFT) ? uint32_t(kShiftKey) : 0u);
        return;
    }
    if (int32_t function = KeyTranslator::FunctionKey(sym)) {
        sendKey(std::string(1, char(kFunctionKey)), function);
        return;
    }
    if (uint8_t byte; KeyTranslator::ByteForKey(sym, byte))
        sendKey(std::string(1, char(byte)), 0);
}

void Window::handleText(const char* text)
{
    Locker lock(*this);
    if (!lock || (mMenuBar && mMenuBar->isTracking()))
        return;
    // One key-down per character, as if each had been typed alone.
    for (const char* p = text; *p;) {
        size_t length = KeyTranslator::CharacterLength(p);
        sendKey(std::string(p, length), 0);
        p += length;
    }
}

// The "key" field is added only for function keys, so its absence marks ordinary input. The
// modifiers are SDL's own bits, read at the time of sending.
void Window::sendKey(const std::string& bytes, int32_t key)
{
    Message message(kKeyDown);
    message.AddString("bytes", bytes);
    message.AddInt32("modifiers", int32_t(SDL_GetModState()));
    if (key)
        message.AddInt32("key", key);
    dispatchTo(message, mFocus);
}

}  // namespace platform
