// The audio output in the browser. SDL's device there is the page's audio
// context, which only the browser's own thread may open, use and close, and
// which calls `fill` on that thread; SDL_LockAudioDevice does nothing. So
// the device is opened and closed there, and changes to what `fill` reads
// are made there too, between two buffers. The browser starts the sound at
// the player's first click or key.
#include <SDL.h>
#include <emscripten/threading.h>

#include "platform/audio/AudioStream.h"

namespace platform {
namespace {

struct OpenRequest {
    SDL_AudioSpec want{};
    SDL_AudioDeviceID device = 0;
    std::string error;  // SDL's errors are kept per thread
};

void openOnBrowserThread(void* request)
{
    auto& r = *static_cast<OpenRequest*>(request);
    r.device = SDL_OpenAudioDevice(nullptr, 0, &r.want, nullptr, 0);
    if (r.device == 0)
        r.error = SDL_GetError();
}

void closeOnBrowserThread(void* device)
{
    SDL_CloseAudioDevice(SDL_AudioDeviceID(reinterpret_cast<uintptr_t>(device)));
}

// Runs `call(argument)` on the browser's thread and waits for it.
void onBrowserThread(void (*call)(void*), void* argument)
{
    if (emscripten_is_main_runtime_thread())
        call(argument);
    else
        emscripten_sync_run_in_main_runtime_thread(EM_FUNC_SIG_VI, call, argument);
}

}  // namespace

uint32_t AudioStream::openDevice(const SDL_AudioSpec& want, std::string& error)
{
    OpenRequest request;
    request.want = want;
    onBrowserThread(openOnBrowserThread, &request);
    if (request.device == 0)
        error = request.error;
    return request.device;
}

void AudioStream::closeDevice(uint32_t device)
{
    onBrowserThread(closeOnBrowserThread, reinterpret_cast<void*>(uintptr_t(device)));
}

void AudioStream::WhileStopped(void (*change)(void*), void* argument)
{
    // `fill` runs on the browser's thread: there, it is never half-way.
    if (mDevice != 0)
        onBrowserThread(change, argument);
    else
        change(argument);
}

}  // namespace platform
