#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Message.h"
#include "platform/Rect.h"
#include "platform/Time.h"

namespace platform {

class MenuBar;
class View;
struct WindowPresenter;
class Font;

// Window flags.
enum : uint32_t {
    kNotResizable = 0x02,
    kNotZoomable = 0x40,
};

// Messages the window dispatches to its views. Besides kMouseUp:
constexpr uint32_t kMouseDown = FourCC("_MDN");  // "where" (point, view coordinates), "buttons"
constexpr uint32_t kMouseMoved = FourCC("_MMV"); // "where", "buttons", "be:transit"
constexpr uint32_t kKeyDown = FourCC("_KYD");    // "bytes" (string), "modifiers"; "key" for F1-F12

// Bytes KeyDown receives for keys that type no text.
enum : uint8_t {
    kHomeKey = 0x01,
    kEndKey = 0x04,
    kBackspaceKey = 0x08,
    kTabKey = 0x09,
    kEnterKey = 0x0A,
    kPageUpKey = 0x0B,
    kPageDownKey = 0x0C,
    kFunctionKey = 0x10,  // the message's "key" field says which: F1 is 2 ... F12 is 13
    kEscapeKey = 0x1B,
    kLeftArrow = 0x1C,
    kRightArrow = 0x1D,
    kUpArrow = 0x1E,
    kDownArrow = 0x1F,
    kDeleteKey = 0x7F,
};
constexpr int32_t kF1Key = 2;

// A window on screen with a thread of its own. That thread makes every SDL
// video call (start-up, the window, the event pump, presenting) and runs the
// window's message loop; other threads draw into the window's own ARGB frame
// under the window's lock and wake the thread to present it. One window is
// shown at a time: SDL's event queue is process-wide.
class Window {
public:
    // `frame` in screen coordinates; its pixel size is the content size.
    Window(Rect frame, const char* title, uint32_t flags = 0);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Takes ownership of the view and attaches it; its AttachedToWindow runs.
    void AddChild(View* view);
    View* FindView(const char* name) const;
    View* CurrentFocus() const;

    // Shows the window and starts its thread; returns once SDL video is up
    // (or has failed, in which case the window stays hidden).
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

    Rect Frame() const { return mFrame; }
    Rect Bounds() const { return Rect(0, 0, mFrame.Width(), mFrame.Height()); }
    const char* Title() const { return mTitle.c_str(); }
    uint32_t Flags() const { return mFlags; }
    bool IsWindowThread() const { return std::this_thread::get_id() == mThreadId.load(); }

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
    friend class View;
    friend class MenuBar;

    void threadMain(std::shared_ptr<std::promise<void>> ready, std::shared_ptr<std::promise<void>> gone);
    void closeOnThread();
    bool acquire(bool evenWhenClosing);
    void setClosing();
    void fullUnlock();
    void wake();
    void markDirty() { mDirty.store(true, std::memory_order_relaxed); }
    void composeLocked(uint32_t* out) const;
    void paintViewLocked(View* view);
    View* viewAt(int x, int y) const;
    void dispatchTo(Message& message, View* target);
    Point toView(const View* view, int x, int y) const;

    // SDL event handling on the window's thread.
    void handleEvent(const void* event);
    void handleMouseMotion(int x, int y, uint32_t buttons);
    void handleMouseButton(int x, int y, bool down, uint32_t buttons);
    void handleKey(int32_t sym, uint16_t mod);
    void handleText(const char* text);
    void sendKey(const std::string& bytes, int32_t key);
    void pointerLeft();
    void paintPending();
    void present();
    void applyIcon();

    Rect mFrame;
    std::string mTitle;
    uint32_t mFlags;
    int mWidth;
    int mHeight;

    // The window's lock: reentrant, and waiters give up when it closes.
    std::mutex mLockMutex;
    std::condition_variable mLockCv;
    std::atomic<std::thread::id> mOwner{};
    int mDepth = 0;    // owner only
    int mWaiters = 0;  // threads waiting in Lock; guarded by mLockMutex

    // Guarded by the lock.
    std::vector<View*> mChildren;
    View* mFocus = nullptr;
    View* mMouseGrab = nullptr;  // the view a button went down in, while held
    MenuBar* mMenuBar = nullptr;
    std::vector<uint32_t> mFrameBuffer;  // ARGB, what the views have drawn
    std::vector<uint32_t> mIcon;         // ARGB; set before Show, then the window thread's
    int mIconWidth = 0;
    int mIconHeight = 0;
    const uintptr_t mSerial;             // names the window in SDL user events
    std::vector<View*> mNeedsPaint;
    Message* mCurrentMessage = nullptr;
    Point mPointer;  // last pointer position, window coordinates

    std::thread mThread;
    std::atomic<bool> mShown{false};
    std::atomic<bool> mLoopRunning{false};
    std::atomic<bool> mClosing{false};
    std::atomic<bool> mQuitLoop{false};
    std::atomic<bool> mDirty{false};
    std::atomic<bool> mWakePending{false};
    std::atomic<std::thread::id> mThreadId{};
    std::atomic<uint32_t> mSdlWindowId{0};
    std::shared_future<void> mGone;

    std::mutex mSyncMutex;
    std::condition_variable mSyncCv;
    uint64_t mSyncDone = 0;  // guarded by mSyncMutex
    std::atomic<uint64_t> mSyncNext{0};

    // Window thread only.
    std::unique_ptr<WindowPresenter> mPresenter;
    std::unique_ptr<Font> mFont;
};

}  // namespace platform
