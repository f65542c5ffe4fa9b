#include "platform/audio/AudioStream.h"

#include <SDL.h>

#include "platform/sdl/Sdl.h"

namespace platform {

AudioStream::~AudioStream()
{
    Close();
}

status_t AudioStream::SetSamplingRate(float rate)
{
    if (!(rate >= 1.0f && rate <= 384000.0f))
        return kBadValue;
    mRate = rate;
    return kOk;
}

status_t AudioStream::Open(Fill fill, void* userData)
{
    if (mDevice != 0)
        return kNotAllowed;
    if (!sdlInitSubSystem(SDL_INIT_AUDIO)) {
        mOpenError = SDL_GetError();
        return kError;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(mRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = fill;
    want.userdata = userData;
    // No changes allowed: SDL converts to whatever the device really takes.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        // Before quitting the subsystem, which may say something else.
        mOpenError = SDL_GetError();
        sdlQuitSubSystem(SDL_INIT_AUDIO);
        return kError;
    }
    mDevice = device;
    return kOk;
}

void AudioStream::SetPaused(bool paused)
{
    if (mDevice != 0)
        SDL_PauseAudioDevice(mDevice, paused ? 1 : 0);
}

void AudioStream::WhileStopped(void (*change)(void*), void* argument)
{
    if (mDevice != 0)
        SDL_LockAudioDevice(mDevice);
    change(argument);
    if (mDevice != 0)
        SDL_UnlockAudioDevice(mDevice);
}

void AudioStream::Close()
{
    if (mDevice == 0)
        return;
    SDL_CloseAudioDevice(mDevice);
    mDevice = 0;
    sdlQuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform
