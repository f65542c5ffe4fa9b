#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Message.h"
#include "platform/core/Time.h"

namespace platform {

class Window;

// The process's application object: a message loop on the thread that calls
// Run, fed by PostMessage from any thread. There is at most one at a time.
class Application {
public:
    explicit Application(const char* signature);
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application object of the process, or null.
    static Application* Current();

    const std::string& Signature() const { return mSignature; }

    // Queues a message for the loop; safe from any thread, never blocks. A
    // quit request is final: from then on the application is quitting, and
    // every further one calls HurryQuit on the posting thread at once.
    void PostMessage(const Message& message);
    void PostMessage(uint32_t what) { PostMessage(Message(what)); }

    // Once a quit has been asked for, every alert open or asked for is
    // answered with its Escape button, so that nothing stands in its way.
    bool IsQuitting() const { return mQuitting.load(); }
    // A second quit request came while the first is under way, or is done.
    // Any thread: cut short whatever the quit still waits for.
    virtual void HurryQuit() {}

    // Runs the loop on the calling thread until a quit request is agreed to.
    void Run();
    // Whether Run has begun: until then the application is starting up.
    bool IsRunning() const { return mRunning.load(); }

    // Takes the next queued message, waiting at most `timeout` µs (negative: forever).
    std::optional<Message> TakeMessage(bigtime_t timeout);

    // The windows of the process that have not been disposed of yet.
    static std::vector<Window*> Windows();

protected:
    virtual void ReadyToRun() {}
    virtual void MessageReceived(Message*) {}
    // Asks every window's QuitRequested (each under its lock); when all
    // agree, closes them and returns true, otherwise false.
    virtual bool QuitRequested();
    virtual void AboutRequested() {}

    // Closes and disposes of every window still there. The destructor does
    // it too, so that no window outlives the application.
    void CloseWindows();

private:
    friend class Window;
    friend class Alert;
    static void registerWindow(Window* window);
    static void unregisterWindow(Window* window);
    // Locks the window if it is still registered; false if it is gone or
    // closing. `heldAlready` tells whether the caller held the lock before.
    static bool lockIfRegistered(Window* window, bool* heldAlready = nullptr);

    std::string mSignature;
    std::mutex mMutex;
    std::condition_variable mCv;
    std::deque<Message> mQueue;
    std::atomic<bool> mQuitting{false};
    std::atomic<bool> mRunning{false};
};

}  // namespace platform
