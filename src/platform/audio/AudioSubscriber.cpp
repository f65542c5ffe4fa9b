/*
 * Connects a hook to an AudioStream: Subscribe opens the device with Fill as its callback,
 * EnterStream installs the hook and starts playback, and ExitStream pauses and takes the hook out.
 * Fill reads mHook and mUserData without a lock, so the other methods change them only through
 * Apply, run by WhileStopped.
 */
#include "platform/audio/AudioSubscriber.h"

#include <cstring>

#include "platform/audio/AudioStream.h"

namespace platform {

AudioSubscriber::AudioSubscriber(const char* name) : mName(name ? name : "") {}

AudioSubscriber::~AudioSubscriber()
{
    ExitStream();
    if (mStream)
        mStream->Close();
}

status_t AudioSubscriber::Subscribe(AudioStream* stream)
{
    if (!stream)
        return kBadValue;
    if (mStream)
        return kNotAllowed;
    const status_t status = stream->Open(&AudioSubscriber::Fill, this);
    if (status != kOk)
        return status;
    // Set only after Open succeeds, so that a failed Subscribe can be tried again and the
    // destructor won't close a stream this subscriber didn't open.
    mStream = stream;
    return kOk;
}

status_t AudioSubscriber::EnterStream(StreamHook hook, void* userData)
{
    if (!mStream)
        return kNotAllowed;
    if (!hook)
        return kBadValue;
    // It can live on the stack because WhileStopped returns only after Apply has run.
    Change change{this, hook, userData};
    mStream->WhileStopped(&AudioSubscriber::Apply, &change);
    mStream->SetPaused(false);
    return kOk;
}

status_t AudioSubscriber::ExitStream()
{
    if (!mStream)
        return kOk;
    mStream->SetPaused(true);
    // This waits out a hook still running; later buffers find no hook.
    Change change{this, nullptr, nullptr};
    mStream->WhileStopped(&AudioSubscriber::Apply, &change);
    return kOk;
}

void AudioSubscriber::Apply(void* change)
{
    const auto& c = *static_cast<const Change*>(change);
    c.subscriber->mHook = c.hook;
    c.subscriber->mUserData = c.userData;
}

void AudioSubscriber::Fill(void* self, uint8_t* buffer, int bytes)
{
    auto* subscriber = static_cast<AudioSubscriber*>(self);
    // The device does not clear its buffer; hooks mix into silence.
    std::memset(buffer, 0, static_cast<size_t>(bytes));
    // A hook that returns false is dropped, but the device keeps running and plays silence.
    if (subscriber->mHook &&
        !subscriber->mHook(subscriber->mUserData, reinterpret_cast<char*>(buffer),
                           static_cast<size_t>(bytes), nullptr))
        subscriber->mHook = nullptr;
}

}  // namespace platform
