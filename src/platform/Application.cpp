/*
 * Keeps the current application object in an atomic pointer and runs its message queue.
 * PostMessage appends under the mutex and wakes a waiter; Run takes messages in order and passes
 * each to a virtual handler, after ReadyToRun has returned.
 */
#include "platform/Application.h"

#include <atomic>
#include <chrono>

namespace platform {
namespace {

std::atomic<Application*> gCurrent{nullptr};

}  // namespace

Application::Application(const char* signature) : mSignature(signature ? signature : "")
{
    gCurrent.store(this);
}

Application::~Application()
{
    Application* self = this;
    // Clears the pointer only if it still names this object, so a newer one stays registered.
    gCurrent.compare_exchange_strong(self, nullptr);
}

Application* Application::Current()
{
    return gCurrent.load();
}

void Application::PostMessage(const Message& message)
{
    {
        std::lock_guard lock(mMutex);
        mQueue.push_back(message);
    }
    mCv.notify_one();
}

std::optional<Message> Application::TakeMessage(bigtime_t timeout)
{
    std::unique_lock lock(mMutex);
    // Checked before and after each wait, so messages queued earlier and spurious wakeups are both
    // handled.
    auto ready = [&] { return !mQueue.empty(); };
    if (timeout < 0)
        mCv.wait(lock, ready);
    else if (!mCv.wait_for(lock, std::chrono::microseconds(timeout), ready))
        return std::nullopt;
    Message message = std::move(mQueue.front());
    mQueue.pop_front();
    return message;
}

void Application::Run()
{
    ReadyToRun();
    for (;;) {
        // A negative timeout never yields an empty result, so dereferencing it is valid.
        Message message = *TakeMessage(-1);
        switch (message.what) {
        case kQuitRequested:
            if (QuitRequested())
                return;
            break;
        case kAboutRequested:
            AboutRequested();
            break;
        default:
            MessageReceived(&message);
            break;
        }
    }
}

}  // namespace platform
