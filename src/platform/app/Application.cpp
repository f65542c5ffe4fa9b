#include "platform/app/Application.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/window/Window.h"
#include "platform/window/WindowEvents.h"
#include "platform/window/WindowLocker.h"

namespace platform {
namespace {

std::atomic<Application*> gCurrent{nullptr};

// Every window of the process, whichever application is current.
std::mutex gWindowsMutex;
std::vector<Window*> gWindows;

}  // namespace

Application::Application(const char* signature) : mSignature(signature ? signature : "")
{
    gCurrent.store(this);
}

Application::~Application()
{
    CloseWindows();
    Application* self = this;
    gCurrent.compare_exchange_strong(self, nullptr);
}

Application* Application::Current()
{
    return gCurrent.load();
}

void Application::PostMessage(const Message& message)
{
    if (message.what == kQuitRequested) {
        if (!mQuitting.exchange(true)) {
            // Whoever waits on an alert now gets its Escape button at once.
            WindowEvents::Post(0, WindowEvents::kDismissAlerts);
        } else {
            // The loop may be busy with the first: the second acts here.
            HurryQuit();
        }
    }
    // Signalled under the lock: the loop may take the message, end, and the
    // application go before a signal sent after the unlock would be done.
    std::lock_guard lock(mMutex);
    mQueue.push_back(message);
    mCv.notify_one();
}

std::optional<Message> Application::TakeMessage(bigtime_t timeout)
{
    std::unique_lock lock(mMutex);
    auto ready = [&] { return !mQueue.empty(); };
    if (timeout < 0)
        mCv.wait(lock, ready);
    else if (!mCv.wait_for(lock, std::chrono::microseconds(timeout), ready))
        return std::nullopt;
    Message message = std::move(mQueue.front());
    mQueue.pop_front();
    return message;
}

std::vector<Window*> Application::Windows()
{
    std::lock_guard lock(gWindowsMutex);
    return gWindows;
}

void Application::registerWindow(Window* window)
{
    std::lock_guard lock(gWindowsMutex);
    gWindows.push_back(window);
}

void Application::unregisterWindow(Window* window)
{
    std::lock_guard lock(gWindowsMutex);
    gWindows.erase(std::remove(gWindows.begin(), gWindows.end(), window), gWindows.end());
}

bool Application::lockIfRegistered(Window* window, bool* heldAlready)
{
    {
        // A window unregisters before it goes away, and waits for the
        // threads reserved on its lock: found here, it stays until we have
        // the lock or know it is closing. The wait itself happens outside
        // the registry, which a thread holding the lock may need meanwhile.
        std::lock_guard lock(gWindowsMutex);
        if (std::find(gWindows.begin(), gWindows.end(), window) == gWindows.end())
            return false;
        if (heldAlready)
            *heldAlready = window->IsLocked();
        window->mLock.Reserve();
    }
    return window->mLock.LockReserved();
}

bool Application::QuitRequested()
{
    std::vector<Window*> windows = Windows();
    for (Window* window : windows) {
        if (!lockIfRegistered(window))
            continue;
        WindowLocker lock(*window, std::adopt_lock);
        if (!window->QuitRequested())
            return false;
    }
    for (Window* window : windows)
        if (lockIfRegistered(window))
            window->Quit();
    return true;
}

void Application::CloseWindows()
{
    for (Window* window : Windows())
        if (lockIfRegistered(window))
            window->Quit();
}

void Application::Run()
{
    mRunning.store(true);
    ReadyToRun();
    for (;;) {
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
