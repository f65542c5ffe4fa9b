#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "platform/Message.h"
#include "platform/Time.h"

namespace platform {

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

    // Queues a message for the loop; safe from any thread, never blocks.
    void PostMessage(const Message& message);
    void PostMessage(uint32_t what) { PostMessage(Message(what)); }

    // Runs the loop on the calling thread until a quit request is agreed to.
    void Run();

    // Takes the next queued message, waiting at most `timeout` µs (negative: forever).
    std::optional<Message> TakeMessage(bigtime_t timeout);

protected:
    virtual void ReadyToRun() {}
    virtual void MessageReceived(Message*) {}
    virtual bool QuitRequested() { return true; }
    virtual void AboutRequested() {}

private:
    std::string mSignature;
    std::mutex mMutex;
    std::condition_variable mCv;
    std::deque<Message> mQueue;
};

}  // namespace platform
