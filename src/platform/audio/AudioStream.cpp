/*
 * Opens, pauses and closes one SDL output device, leaving to openDevice and closeDevice the part
 * that differs between builds. A nonzero mDevice stands for both an open device and one reference
 * on SDL's audio subsystem, so the two are released together.
 */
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
    // Negated so that NaN, which fails every comparison, is refused too.
    if (!(rate >= 1.0f && rate <= 384000.0f))
        return kBadValue;
    // Open reads the rate once, so a device already open keeps its old one.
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
    // SDL's reason comes before quitting the subsystem, which may say something else.
    const uint32_t device = openDevice(want, mOpenError);
    if (device == 0) {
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

void AudioStream::Close()
{
    if (mDevice == 0)
        return;
    closeDevice(mDevice);
    // Makes a second Close, such as the destructor's, do nothing.
    mDevice = 0;
    sdlQuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform
