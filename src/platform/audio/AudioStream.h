#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Status.h"

struct SDL_AudioSpec;

namespace platform {

// The audio output: interleaved signed 16-bit stereo frames. The device is
// opened when a subscriber joins (AudioSubscriber::Subscribe) and closed when
// it leaves for good or the stream goes. In the browser (AudioStreamWeb.cpp)
// the device lives on the browser's own thread, which also runs `fill`.
class AudioStream {
public:
    using Fill = void (*)(void* userData, uint8_t* buffer, int bytes);

    AudioStream() = default;
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    status_t SetSamplingRate(float rate);
    float SamplingRate() const { return mRate; }

    // Opens the output device, paused; `fill` is then called on the audio
    // thread with every buffer. Fails when no device can be opened.
    status_t Open(Fill fill, void* userData);
    bool IsOpen() const { return mDevice != 0; }
    // Why the last Open failed, in SDL's words.
    const std::string& OpenError() const { return mOpenError; }
    void SetPaused(bool paused);
    // Calls `change(argument)` at a moment when `fill` is not running and
    // cannot start: the way to change what `fill` reads. Waits while a
    // buffer is being filled.
    void WhileStopped(void (*change)(void*), void* argument);
    // Waits for the audio thread to end.
    void Close();

private:
    // Each build's own: the device opened for `want`, or 0 with SDL's
    // reason in `error`; and the device closed.
    static uint32_t openDevice(const SDL_AudioSpec& want, std::string& error);
    static void closeDevice(uint32_t device);

    uint32_t mDevice = 0;  // 0: closed
    float mRate = 44100.0f;
    std::string mOpenError;
};

}  // namespace platform
