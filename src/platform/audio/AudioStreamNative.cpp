#include <SDL.h>

#include "platform/audio/AudioStream.h"

namespace platform {

uint32_t AudioStream::openDevice(const SDL_AudioSpec& want, std::string& error)
{
    // No changes allowed: SDL converts to whatever the device really takes.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0)
        error = SDL_GetError();
    return device;
}

void AudioStream::closeDevice(uint32_t device)
{
    SDL_CloseAudioDevice(device);
}

void AudioStream::WhileStopped(void (*change)(void*), void* argument)
{
    if (mDevice != 0)
        SDL_LockAudioDevice(mDevice);
    change(argument);
    if (mDevice != 0)
        SDL_UnlockAudioDevice(mDevice);
}

}  // namespace platform
