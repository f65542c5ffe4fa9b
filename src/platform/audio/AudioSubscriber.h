#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Status.h"

namespace platform {

class AudioStream;

// A named client of an AudioStream whose hook mixes into every output buffer,
// in place, on the audio thread. The buffer arrives holding silence. The hook
// stays in the stream for as long as it returns true. The stream must outlive
// its subscriber.
class AudioSubscriber {
public:
    using StreamHook = bool (*)(void* userData, char* buffer, size_t count, void* header);

    explicit AudioSubscriber(const char* name);
    ~AudioSubscriber();  // leaves the stream and closes the device
    AudioSubscriber(const AudioSubscriber&) = delete;
    AudioSubscriber& operator=(const AudioSubscriber&) = delete;

    const std::string& Name() const { return mName; }

    // Opens the stream's device for this subscriber; an error when there is none.
    status_t Subscribe(AudioStream* stream);
    status_t EnterStream(StreamHook hook, void* userData);
    // Returns once the hook has returned for the last time.
    status_t ExitStream();

private:
    // A new hook, set while the stream's fill is stopped.
    struct Change {
        AudioSubscriber* subscriber;
        StreamHook hook;
        void* userData;
    };
    static void Apply(void* change);
    static void Fill(void* self, uint8_t* buffer, int bytes);

    std::string mName;
    AudioStream* mStream = nullptr;
    // Written only while the stream's fill is stopped (WhileStopped), read
    // only by Fill.
    StreamHook mHook = nullptr;
    void* mUserData = nullptr;
};

}  // namespace platform
