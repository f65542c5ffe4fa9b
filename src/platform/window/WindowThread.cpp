#include "platform/window/WindowThread.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/present/Display.h"
#include "platform/sdl/Sdl.h"

namespace platform {
namespace {

// An early thread and what passes between it and the window that takes it.
struct Waiting {
    std::mutex mutex;
    std::condition_variable cv;
    std::thread thread;            // until a window takes it
    bool tried = false;            // video was tried
    WindowThread::Body body;       // the window's, once one takes the thread
    bool released = false;         // no window will
};

// How long a program that ends before its window waits for the display to answer.
constexpr std::chrono::seconds kDisplayPatience{5};

std::mutex gMutex;
std::shared_ptr<Waiting> gWaiting;  // guarded by gMutex: the thread no window took yet

WindowThread::Video bringUpVideo()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, Display::Drivers());
    WindowThread::Video video;
    video.up = sdlInitSubSystem(SDL_INIT_VIDEO);
    if (!video.up)
        video.error = SDL_GetError();
    return video;
}

void earlyMain(const std::shared_ptr<Waiting>& waiting)
{
    const WindowThread::Video video = bringUpVideo();
    std::unique_lock lock(waiting->mutex);
    waiting->tried = true;
    waiting->cv.notify_all();
    waiting->cv.wait(lock, [&] { return waiting->body || waiting->released; });
    if (waiting->body) {
        const WindowThread::Body body = std::move(waiting->body);
        lock.unlock();
        body(video);
        return;
    }
    lock.unlock();
    if (video.up)
        sdlQuitSubSystem(SDL_INIT_VIDEO);
    SDL_TLSCleanup();  // SDL keeps per-thread data for threads it did not start
}

}  // namespace

WindowThread::Early::Early()
{
    // SDL's core first, on the calling thread: it connects to the desktop's
    // message bus, which may start a helper process, and a process forked
    // while another thread holds a lock (the allocator's, in a sanitizer's
    // build) can wait on it forever.
    sdlInitSubSystem(0);
    auto waiting = std::make_shared<Waiting>();
    std::lock_guard lock(gMutex);
    if (gWaiting)
        return;
    waiting->thread = std::thread(earlyMain, waiting);
    gWaiting = std::move(waiting);
}

WindowThread::Early::~Early()
{
    std::shared_ptr<Waiting> waiting;
    {
        std::lock_guard lock(gMutex);
        waiting.swap(gWaiting);
    }
    if (!waiting)
        return;
    std::unique_lock lock(waiting->mutex);
    waiting->released = true;
    waiting->cv.notify_all();
    // The program may be about to end, when its libraries go: the display's
    // must not go while the thread still talks to it. One that never answers
    // must not hold the program up for long either.
    const bool tried = waiting->cv.wait_for(lock, kDisplayPatience, [&] { return waiting->tried; });
    lock.unlock();
    if (tried)
        waiting->thread.join();
    else
        waiting->thread.detach();
}

std::thread WindowThread::Start(Body body)
{
    std::shared_ptr<Waiting> waiting;
    {
        std::lock_guard lock(gMutex);
        waiting.swap(gWaiting);
    }
    if (!waiting)
        return std::thread([body = std::move(body)] { body(bringUpVideo()); });
    std::lock_guard lock(waiting->mutex);
    waiting->body = std::move(body);
    waiting->cv.notify_all();
    return std::move(waiting->thread);
}

}  // namespace platform
