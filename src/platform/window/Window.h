#pragma once
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Message.h"
#include "platform/core/Rect.h"
#include "platform/core/Time.h"
#include "platform/input/InputRouter.h"
#include "platform/input/KeyTranslator.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowLock.h"
#include "platform/window/WindowThread.h"

union SDL_Event;

namespace platform {

class AlertHost;
class AlertPanel;
class MenuBar;
class Screenshots;
class View;
class WindowCursor;
class WindowPresenter;

// Window flags.
enum : uint32_t {
    kNotResizable = 0x02,
    kNotZoomable = 0x40,
};

// Messages the window dispatches to its views. Besides kMouseUp:
constexpr uint32_t kMouseDown = FourCC("_MDN");  // "where" (point, view coordinates), "buttons"
constexpr uint32_t kMouseMoved = FourCC("_MMV"); // "where", "buttons", "be:transit"
constexpr uint32_t kKeyDown = FourCC("_KYD");    // "bytes" (string), "modifiers"; "key" for F1-F12

// A window on screen with a thread of its own. That thread makes every SDL
// video call (start-up, the window, the event pump, presenting, alerts) and
// runs the window's message loop; other threads draw into the window's own
// ARGB frame under the window's lock and wake the thread to present it. One
// window is shown at a time: SDL's event queue is process-wide.
//
// The window's life, and who may call what:
//
//   created ---Show()---> shown ---Quit(), or the loop agrees---> closing ---> gone
//      |                                                                        ^
//      +---------------- Quit() (never shown, or video failed) -----------------+
//
// - created: the constructing thread builds it (AddChild, SetIcon, SetAlertArea);
//   Lock works, nothing is on screen, no thread runs.
// - shown: its thread runs the loop. Any thread may Lock it, draw, Invalidate,
//   SetFullScreen, SetFillMode, SetScreenSize, Sync, ask for alerts, or Quit
//   it. Input and the hooks run on the window's thread with the window locked.
// - closing: the lock refuses every new taker (Lock returns false), alerts are
//   answered -1, the SDL windows go. Another thread may still hold a pointer
//   to the window but must not touch it unless Lock succeeds, which it won't.
// - gone: the window's thread deleted it with its views. Only a thread that
//   held the lock when calling Quit, or that reached the window through
//   Application's registry, could have known; both are out of the way by then.
//
// Application keeps a registry of the windows not yet gone: a thread that did
// not create the window finds it there, and locks it only through
// Application::lockIfRegistered, since the window may go at any moment.
class Window : private InputRouter::Host {
public:
    // `frame` in screen coordinates; its pixel size is the content size.
    Window(Rect frame, const char* title, uint32_t flags = 0);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Takes ownership of the view and attaches it; its AttachedToWindow runs.
    void AddChild(View* view);
    View* FindView(const char* name) const;
    View* CurrentFocus() const;

    // Paints the views on the calling thread, then shows the window on its
    // own thread (WindowThread's early one, if waiting); returns once the
    // window exists, its first present still to come, or video has failed,
    // in which case the window stays hidden.
    void Show();
    bool IsHidden() const { return !mShown.load(); }
    // The icon the desktop shows for the window: `width` x `height` ARGB
    // pixels, handed over when the window opens. False once it is shown.
    bool SetIcon(std::vector<uint32_t> argb, int width, int height);

    // The window's lock, reentrant. False once the window is closing.
    bool Lock();
    void Unlock();
    bool IsLocked() const;  // by the calling thread

    // Asked on the window's thread for the close box, and by the
    // application's quit check on its own thread; true lets the window go.
    virtual bool QuitRequested() { return true; }
    // Delivers a message on the window's thread: input goes to the target
    // view's hooks, everything else to its MessageReceived.
    virtual void DispatchMessage(Message* message, View* target);
    // The message being dispatched; null outside a dispatch.
    Message* CurrentMessage() const { return mCurrentMessage; }

    // Closes the window and deletes it with its views, on its own thread
    // once shown. From another thread it returns when the window is gone; a
    // lock the caller holds is given up first. Hold the lock while calling
    // it from another thread, so the window can't go away in between.
    void Quit();

    // How windows shown from now on first appear: `scale` 0 picks the
    // largest factor whose window fits the screen's usable area.
    static void SetStartPresentation(int scale, bool fullScreen);
    // Desktop full screen, or back to the window at its last size. Any thread.
    void SetFullScreen(bool fullScreen);
    bool IsFullScreen() const { return mFullScreen.load(); }
    // Filled: the whole factor, then one smooth step to the largest size that
    // fits the screen (or the window), keeping the aspect; else pixel-exact,
    // the default. Any thread, before Show too.
    void SetFillMode(bool fill);
    bool IsFillMode() const { return mFillMode.load(); }
    // Runs on the window's thread, with the window locked, once the fill
    // mode changed, or the window opened filled.
    virtual void FillModeChanged(bool fill) { (void)fill; }
    // The whole factor the frame is shown at (filled, the step before the
    // smooth one); the frame itself never changes size.
    int ScaleFactor() const { return mFactor.load(); }
    // Sizes the window on screen, in screen points. Any thread.
    void SetScreenSize(int width, int height);
    // The part of the frame alerts are centred on; the whole frame by default.
    void SetAlertArea(Rect area);
    // Runs on the window's thread, with the window locked, once the window
    // went to full screen or back, or started in full screen.
    virtual void ScreenModeChanged(bool fullScreen) { (void)fullScreen; }
    // Runs on the window's thread, with the window locked, when the factor
    // of the picture in the window (not in full screen) is first known once
    // the window opened in it, and whenever a new size changes it.
    virtual void WindowScaleChanged(int factor) { (void)factor; }

    // What comes between the player and the window, and goes. Each runs on
    // the window's thread, with the window locked, when its state changes.
    // Active: the window has the keyboard and is not minimised. A window is
    // taken as active until the system says otherwise.
    virtual void WindowActivated(bool active) { (void)active; }
    // The menu bar's menu opened, and closed.
    virtual void MenusBeginning() {}
    virtual void MenusEnded() {}
    // The first of the window's alerts came up, or the last went.
    virtual void AlertsShown(bool shown) { (void)shown; }

    Rect Frame() const { return mFrame; }
    Rect Bounds() const { return Rect(0, 0, mFrame.Width(), mFrame.Height()); }
    // The title the desktop shows. Any thread.
    std::string Title();
    void SetTitle(const std::string& title);
    uint32_t Flags() const { return mFlags; }
    bool IsWindowThread() const { return std::this_thread::get_id() == mThreadId.load(); }

    // F12 saves the frame, pixel for pixel, as a PNG file in
    // <pictures>/<folder>/<prefix>-<date>-<time>.png (see Screenshots); until
    // this is called F12 does nothing. Plain names only: false for a name
    // with a slash, empty, "." or "..". Any thread.
    bool SetScreenshotPlace(std::string folder, std::string prefix);

    // For tests and tools: the content as the screen shows it (ARGB).
    void CopyFrame(std::vector<uint32_t>& pixels, int& width, int& height);
    // The SDL window id to put in synthetic input events (0 is also taken).
    uint32_t SdlWindowId() const { return mSdlWindowId.load(); }
    // Waits until the window's thread has handled every SDL event pushed
    // before the call; false on time-out or when the window is not shown.
    bool Sync(bigtime_t timeout = 5000000);

protected:
    // Private to Quit: windows are deleted by the platform.
    virtual ~Window();

private:
    friend class Application;
    friend class Alert;
    friend class View;
    struct SyncState;

    // Call with the window locked, from a thread other than the window's:
    // the host keeps the panel, the window's thread opens it.
    std::future<int32_t> showAlert(std::unique_ptr<AlertPanel> panel);

    void threadMain(const WindowThread::Video& video, const std::shared_ptr<std::promise<void>>& ready,
                    const std::shared_ptr<std::promise<void>>& gone);
    bool openOnThread(const WindowThread::Video& video);
    void runLoop();
    // Sleeps until something needs the thread; true if the display may
    // have sent something.
    bool waitForEvents();
    void closeOnThread();
    bool post(int32_t code, uint64_t value = 0) const;
    // With the lock held: the window's thread is to look at the window once
    // the lock is given up.
    void wake();
    // The whole frame changed; takes the lock.
    void markDirty();
    void paintViewLocked(View* view);

    // What the window's input reaches.
    const std::vector<View*>& Views() const override { return mChildren; }
    MenuBar* Bar() const override { return mMenuBar; }
    void Deliver(Message& message, View* target) override;
    void SaveScreenshot() override;
    void ScreenChanged() override;

    // SDL events on the window's thread: its own, and the rest for its input.
    void handleEvent(const SDL_Event& event);
    void handleOwnEvent(const SDL_Event& event);
    void paintPending();
    void present();
    void applyFullScreen(bool fullScreen);
    void followScreenMode();
    void applyFillMode();
    // Tells the hook of a change in the window's alerts.
    void alertsChanged();
    void updateCursor();

    Rect mFrame;
    std::string mTitle;  // guarded by the lock once shown
    uint32_t mFlags;

    WindowLock mLock;

    // Guarded by the lock.
    std::vector<View*> mChildren;
    View* mFocus = nullptr;
    MenuBar* mMenuBar = nullptr;
    WindowFrame mWindowFrame;            // what the views draw, and its way to the screen
    std::vector<uint32_t> mIcon;         // ARGB; set before Show, then the window thread's
    int mIconWidth = 0;
    int mIconHeight = 0;
    std::vector<View*> mNeedsPaint;
    Message* mCurrentMessage = nullptr;
    Rect mAlertArea;
    std::string mShotFolder;
    std::string mShotPrefix;  // empty: no screenshots

    const uintptr_t mSerial;  // names the window in SDL user events
    std::thread mThread;
    std::atomic<bool> mShown{false};
    std::atomic<bool> mQuitLoop{false};
    std::atomic<bool> mWakePending{false};
    bool mWakeOnUnlock = false;  // guarded by the lock
    std::atomic<bool> mFullScreen{false};
    std::atomic<bool> mFillMode{false};
    std::atomic<int> mFactor{1};
    int mWindowFactor = 0;  // window thread only; 0 until shown in the window
    std::atomic<std::thread::id> mThreadId{};
    std::atomic<uint32_t> mSdlWindowId{0};
    std::shared_future<void> mGone;
    // Shared with threads waiting in Sync, which may wake after the window is gone.
    std::shared_ptr<SyncState> mSync;

    // Any thread adds alerts; the window's thread runs them.
    std::unique_ptr<AlertHost> mAlerts;
    // Window thread only.
    std::unique_ptr<WindowPresenter> mPresenter;
    std::unique_ptr<InputRouter> mInput;
    std::unique_ptr<WindowCursor> mCursor;  // made after the first picture
    std::unique_ptr<Screenshots> mShots;
    int mWakeFd = -1;        // readable when something was posted to the window
    bool mAlertsUp = false;  // as the hook last heard it
};

}  // namespace platform
