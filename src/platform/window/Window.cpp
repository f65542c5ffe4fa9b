#include "platform/window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/alert/AlertHost.h"
#include "platform/alert/AlertPanel.h"
#include "platform/app/Application.h"
#include "platform/core/ReportError.h"
#include "platform/input/InputRouter.h"
#include "platform/input/WindowCursor.h"
#include "platform/menu/MenuBar.h"
#include "platform/present/Display.h"
#include "platform/present/Screenshots.h"
#include "platform/present/WindowPresenter.h"
#include "platform/sdl/Sdl.h"
#include "platform/view/View.h"
#include "platform/window/WindowEvents.h"
#include "platform/window/WindowLocker.h"
#include "platform/window/WindowThread.h"

namespace platform {

struct Window::SyncState {
    std::mutex mutex;
    std::condition_variable cv;
    uint64_t done = 0;  // guarded by mutex
    std::atomic<uint64_t> next{0};
};

namespace {

std::atomic<uintptr_t> gNextSerial{1};

}  // namespace

Window::Window(Rect frame, const char* title, uint32_t flags)
    : mFrame(frame),
      mTitle(title ? title : ""),
      mFlags(flags),
      mWindowFrame(std::max(1, int(std::floor(frame.Width())) + 1), std::max(1, int(std::floor(frame.Height())) + 1)),
      mAlertArea(Bounds()),
      mSerial(gNextSerial.fetch_add(1)),
      mSync(std::make_shared<SyncState>()),
      mAlerts(std::make_unique<AlertHost>())
{
    Application::registerWindow(this);
}

Window::~Window()
{
    Application::unregisterWindow(this);
    mLock.LockWhileClosing();
    for (View* view : mChildren)
        delete view;
    mChildren.clear();
    // Threads still waiting for the lock must be out of Lock before the memory goes.
    mLock.ReleaseWaiters();
}

void Window::AddChild(View* view)
{
    if (!view)
        return;
    WindowLocker lock(*this);
    if (!lock) {
        delete view;
        return;
    }
    view->mWindow = this;
    view->mWindowFrame = &mWindowFrame;
    mChildren.push_back(view);
    if (auto* bar = dynamic_cast<MenuBar*>(view))
        mMenuBar = bar;
    view->AttachedToWindow();
    if (mShown.load()) {
        mNeedsPaint.push_back(view);
        wake();
    }
}

View* Window::FindView(const char* name) const
{
    WindowLocker lock(*const_cast<Window*>(this));
    for (View* view : mChildren)
        if (name && view->mName == name)
            return view;
    return nullptr;
}

View* Window::CurrentFocus() const
{
    WindowLocker lock(*const_cast<Window*>(this));
    return mFocus;
}

bool Window::Lock()
{
    return mLock.Lock();
}

void Window::Unlock()
{
    bool wakeNow = false;
    if (mWakeOnUnlock && mLock.IsOutermost()) {
        mWakeOnUnlock = false;
        wakeNow = !mWakePending.exchange(true);
    }
    // Posted once the lock is free: woken before, the window's thread would
    // wake only to wait for it. The window may be gone by then: its serial
    // then finds no one. Should it find no one, the window may also not be
    // open yet, and opening it clears the pending wake.
    const uintptr_t serial = mSerial;
    std::atomic<bool>* pending = &mWakePending;
    mLock.Unlock();
    if (wakeNow)
        WindowEvents::PostWake(serial, pending);
}

bool Window::IsLocked() const
{
    return mLock.IsLocked();
}

// ---- showing and closing ----

void Window::Show()
{
    if (mShown.load() || mThread.joinable())
        return;
    // The views' first picture is made here, by the thread that built them,
    // while the display comes up: once the window shows, what they draw
    // from (a game's bitmaps) is its owners' to change.
    if (WindowLocker lock{*this}) {
        mNeedsPaint.clear();
        for (View* view : mChildren)
            paintViewLocked(view);
    }
    auto ready = std::make_shared<std::promise<void>>();
    auto gone = std::make_shared<std::promise<void>>();
    std::future<void> started = ready->get_future();
    mGone = gone->get_future().share();
    mThread = WindowThread::Start(
        [this, ready, gone](const WindowThread::Video& video) { threadMain(video, ready, gone); });
    started.wait();
}

bool Window::SetIcon(std::vector<uint32_t> argb, int width, int height)
{
    if (mShown.load() || mThread.joinable() || width <= 0 || height <= 0 || argb.size() != size_t(width) * height)
        return false;
    mIcon = std::move(argb);
    mIconWidth = width;
    mIconHeight = height;
    return true;
}

void Window::threadMain(const WindowThread::Video& video, const std::shared_ptr<std::promise<void>>& ready,
                        const std::shared_ptr<std::promise<void>>& gone)
{
    mThreadId.store(std::this_thread::get_id());
    if (!openOnThread(video)) {
        mThreadId.store(std::thread::id());
        SDL_TLSCleanup();
        ready->set_value();
        return;
    }
    mShown.store(true);
    ready->set_value();
    runLoop();
    closeOnThread();  // the window is gone from here on
    SDL_TLSCleanup();  // SDL keeps per-thread data for threads it did not start
    gone->set_value();
}

bool Window::openOnThread(const WindowThread::Video& video)
{
    if (!video.up) {
        const char* display = std::getenv("DISPLAY");
        reportError("display", display && *display ? display : "DISPLAY not set", video.error.c_str());
        return false;
    }
    mPresenter = std::make_unique<WindowPresenter>(mWindowFrame.Width(), mWindowFrame.Height());
    const std::string title = Title();
    if (!mPresenter->Open(title, int(mFrame.left), int(mFrame.top))) {
        reportError("window", title, SDL_GetError());
        mPresenter.reset();
        sdlQuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    mSdlWindowId.store(mPresenter->WindowId());
    if (!mIcon.empty())
        mPresenter->SetIcon(mIcon, mIconWidth, mIconHeight);
    InputRouter::Host& host = *this;  // a private base, seen from here only
    mInput = std::make_unique<InputRouter>(*this, host, mWindowFrame, *mPresenter, *mAlerts);
    mShots = std::make_unique<Screenshots>();
    mWakeFd = WindowEvents::Open(mSerial);
    // A wake posted before the window was open went nowhere; the loop's
    // first round presents anyway.
    mWakePending.store(false);
    // Asked for before the loop ran, or while it was starting.
    applyFillMode();
    ScreenChanged();
    if (mPresenter->IsFullScreen()) {
        mFullScreen.store(true);
        if (WindowLocker lock{*this})
            ScreenModeChanged(true);
    }
    // Its views were painted by Show: presented by the loop's first round.
    return true;
}

void Window::runLoop()
{
    SDL_Event event;
    // Each look at the display costs a few system calls: the thread looks
    // when it has something, and after presenting. What other threads post
    // is in SDL's queue without one.
    bool look = true;
    while (!mQuitLoop.load()) {
        if (look)
            SDL_PumpEvents();
        while (!mQuitLoop.load() && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
            handleEvent(event);
        // The screen may have changed mode behind our back: the browser
        // leaves full screen by itself on Escape.
        followScreenMode();
        alertsChanged();
        paintPending();
        if (mAlerts->TakeFrameChange())
            markDirty();
        if (mWindowFrame.IsDirty())
            present();
        // After the picture: the first one shows sooner for it.
        updateCursor();
        if (mQuitLoop.load())
            break;
        // Presenting talks to the display, which may have queued events meanwhile.
        SDL_PumpEvents();
        look = false;
        if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
            look = waitForEvents();
    }
}

bool Window::waitForEvents()
{
    // Everything that needs the thread posts an event: the time-out only
    // guards against a post that found SDL's queue full.
    constexpr int kTimeout = 1000;
    SDL_Event event;
    const Display::Woken woken = Display::WaitForEvents(mPresenter->ConnectionFd(), mWakeFd, kTimeout, event);
    if (woken.posted)
        WindowEvents::Drain(mWakeFd);
    if (woken.taken)
        handleEvent(event);
    return woken.display;
}

void Window::closeOnThread()
{
    mLock.SetClosing();
    Application::unregisterWindow(this);
    mShots.reset();  // the last picture is written first
    {
        WindowEvents::Retire retire(mSerial);
        mAlerts->CloseAll();
        mCursor.reset();
        mInput.reset();
        // Nothing draws in the surface once it is gone.
        mLock.LockWhileClosing();
        mWindowFrame.Close();
        mLock.Unlock();
        mPresenter.reset();
    }
    sdlQuitSubSystem(SDL_INIT_VIDEO);
    {
        // Wake anyone waiting in Sync: there is nothing left to wait for.
        std::lock_guard lock(mSync->mutex);
        mSync->done = UINT64_MAX;
    }
    mSync->cv.notify_all();
    mThread.detach();
    delete this;
}

void Window::Quit()
{
    if (IsWindowThread()) {
        mQuitLoop.store(true);
        return;
    }
    // Once shown, the window's thread disposes of it. Everything it needs is
    // taken before the caller's lock is given up, since the window may be
    // gone right after.
    const bool held = IsLocked();
    if (mShown.load()) {
        std::shared_future<void> gone = mGone;
        mLock.SetClosing();
        mQuitLoop.store(true);
        post(WindowEvents::kQuit);
        if (held)
            mLock.UnlockFully();
        gone.wait();
        return;
    }
    mLock.SetClosing();
    if (held)
        mLock.UnlockFully();
    if (mThread.joinable())  // its thread could not bring up video
        mThread.join();
    delete this;
}

bool Window::Sync(bigtime_t timeout)
{
    std::shared_ptr<SyncState> sync = mSync;
    const uint64_t ticket = sync->next.fetch_add(1) + 1;
    if (!post(WindowEvents::kSync, ticket))
        return false;
    std::unique_lock lock(sync->mutex);
    return sync->cv.wait_for(lock, std::chrono::microseconds(timeout), [&] { return sync->done >= ticket; });
}

bool Window::post(int32_t code, uint64_t value) const
{
    return WindowEvents::Post(mSerial, WindowEvents::Code(code), value);
}

void Window::wake()
{
    // Told as the lock goes: woken sooner, the window's thread would only
    // wait for the lock while the rest of the frame is drawn.
    mWakeOnUnlock = true;
}

// ---- alerts ----

void Window::alertsChanged()
{
    const bool up = mAlerts->IsUp();
    if (up == mAlertsUp)
        return;
    mAlertsUp = up;
    if (WindowLocker lock{*this})
        AlertsShown(up);
}

void Window::SetAlertArea(Rect area)
{
    if (WindowLocker lock{*this})
        mAlertArea = area;
}

std::future<int32_t> Window::showAlert(std::unique_ptr<AlertPanel> panel)
{
    std::future<int32_t> answer = mAlerts->Add(std::move(panel));
    post(WindowEvents::kAlert);
    return answer;
}

// ---- drawing ----

void Window::paintViewLocked(View* view)
{
    const rgb_color c = view->mViewColor;
    mWindowFrame.Fill(view->mFrame, 0xFF000000u | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue);
    view->Draw(view->Bounds());
}

void Window::paintPending()
{
    WindowLocker lock(*this);
    if (!lock)
        return;
    std::vector<View*> pending;
    pending.swap(mNeedsPaint);
    for (View* view : mChildren)
        if (std::find(pending.begin(), pending.end(), view) != pending.end())
            paintViewLocked(view);
}

void Window::markDirty()
{
    if (WindowLocker lock{*this})
        mWindowFrame.MarkAllChanged();
}

void Window::present()
{
    {
        WindowLocker lock(*this);
        if (!lock || !mWindowFrame.Draw(*mPresenter, mMenuBar, *mAlerts))
            return;
    }
    mWindowFrame.Show(*mPresenter);
}

// ---- the window on screen ----

void Window::SetStartPresentation(int scale, bool fullScreen)
{
    WindowPresenter::SetStartPresentation(scale, fullScreen);
}

void Window::ScreenChanged()
{
    const int factor = mPresenter->Factor();
    mFactor.store(factor);
    markDirty();
    if (mPresenter->IsFullScreen() || factor == mWindowFactor)
        return;
    mWindowFactor = factor;
    if (WindowLocker lock{*this})
        WindowScaleChanged(factor);
}

void Window::SetFullScreen(bool fullScreen)
{
    if (IsWindowThread())
        applyFullScreen(fullScreen);
    else
        post(WindowEvents::kFullScreen, fullScreen ? 1 : 0);
}

void Window::applyFullScreen(bool fullScreen)
{
    if (fullScreen != mFullScreen.load() && mPresenter->SetFullScreen(fullScreen))
        followScreenMode();
}

void Window::followScreenMode()
{
    const bool fullScreen = mPresenter->IsFullScreen();
    if (fullScreen == mFullScreen.load())
        return;
    mFullScreen.store(fullScreen);
    ScreenChanged();
    if (WindowLocker lock{*this})
        ScreenModeChanged(fullScreen);
}

std::string Window::Title()
{
    WindowLocker lock(*this);
    return lock ? mTitle : std::string();
}

void Window::SetTitle(const std::string& title)
{
    if (WindowLocker lock{*this}) {
        mTitle = title;
        post(WindowEvents::kTitle);
    }
}

void Window::SetFillMode(bool fill)
{
    mFillMode.store(fill);
    if (IsWindowThread())
        applyFillMode();
    else
        post(WindowEvents::kFillMode);
}

void Window::applyFillMode()
{
    const bool fill = mFillMode.load();
    if (fill == mPresenter->IsFill())
        return;
    mPresenter->SetFill(fill);
    ScreenChanged();
    if (WindowLocker lock{*this})
        FillModeChanged(fill);
}

void Window::updateCursor()
{
    // Alerts and the open menu have the usual arrow.
    std::shared_ptr<const Cursor> wanted;
    if (!mAlerts->IsUp())
        if (WindowLocker lock{*this})
            wanted = mInput->CursorAtPointer();
    if (!mCursor)
        mCursor = std::make_unique<WindowCursor>();
    mCursor->Show(wanted, mPresenter->CursorFactor());
}

void Window::SetScreenSize(int width, int height)
{
    post(WindowEvents::kScreenSize, uint64_t(uint32_t(width)) << 32 | uint32_t(height));
}

bool Window::SetScreenshotPlace(std::string folder, std::string prefix)
{
    auto plain = [](const std::string& name) {
        return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
    };
    if (!plain(folder) || !plain(prefix))
        return false;
    WindowLocker lock(*this);
    if (!lock)
        return false;
    mShotFolder = std::move(folder);
    mShotPrefix = std::move(prefix);
    return true;
}

void Window::SaveScreenshot()
{
    WindowLocker lock(*this);
    if (!lock || mShotPrefix.empty())
        return;
    std::vector<uint32_t> pixels(size_t(mWindowFrame.Width()) * size_t(mWindowFrame.Height()));
    mWindowFrame.Compose(pixels.data(), mMenuBar, *mAlerts);
    mShots->Save(std::move(pixels), mWindowFrame.Width(), mWindowFrame.Height(), mShotFolder, mShotPrefix);
}

void Window::CopyFrame(std::vector<uint32_t>& pixels, int& width, int& height)
{
    WindowLocker lock(*this);
    if (!lock) {
        pixels.clear();
        width = height = 0;
        return;
    }
    width = mWindowFrame.Width();
    height = mWindowFrame.Height();
    pixels.resize(size_t(width) * size_t(height));
    mWindowFrame.Compose(pixels.data(), mMenuBar, *mAlerts);
}

// ---- input ----

void Window::Deliver(Message& message, View* target)
{
    Message* outer = mCurrentMessage;
    mCurrentMessage = &message;
    DispatchMessage(&message, target);
    mCurrentMessage = outer;
}

void Window::DispatchMessage(Message* message, View* target)
{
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
        target->MessageReceived(message);
        break;
    }
}

void Window::handleEvent(const SDL_Event& event)
{
    if (event.type != WindowEvents::Type())
        mInput->Take(event);
    else if (WindowEvents::IsFor(event, mSerial))
        handleOwnEvent(event);
}

void Window::handleOwnEvent(const SDL_Event& event)
{
    const auto value = uint64_t(uintptr_t(event.user.data2));
    switch (event.user.code) {
    case WindowEvents::kWake:
        mWakePending.store(false);
        break;
    case WindowEvents::kSync:
        {
            std::lock_guard lock(mSync->mutex);
            mSync->done = std::max(mSync->done, value);
        }
        mSync->cv.notify_all();
        break;
    case WindowEvents::kQuit:
        mQuitLoop.store(true);
        break;
    case WindowEvents::kFullScreen:
        applyFullScreen(value != 0);
        break;
    case WindowEvents::kFillMode:
        applyFillMode();
        break;
    case WindowEvents::kScreenSize:
        mPresenter->SetSize(int(value >> 32), int(value & 0xFFFFFFFFu));
        ScreenChanged();
        break;
    case WindowEvents::kAlert: {
        Rect area;
        if (WindowLocker lock{*this})
            area = mAlertArea;
        mAlerts->OpenWaiting(*mPresenter, area);
        break;
    }
    case WindowEvents::kDismissAlerts:
        mAlerts->Dismiss(*mPresenter);
        break;
    case WindowEvents::kTitle: {
        std::string title;
        if (WindowLocker lock{*this})
            title = mTitle;
        SDL_SetWindowTitle(mPresenter->SdlWindow(), title.c_str());
        break;
    }
    }
}

}  // namespace platform
