#pragma once
#include <atomic>
#include <cstdint>

// One loaded sound and its voice. The sample buffer holds mBufferSize + 2
// bytes: the sound, then a tail up to mBufferSize (zeros, or for a looping
// sound its own beginning again).
struct SSound {
    // Play flag and position change together: the engine restarts a voice
    // while the audio thread advances it, and neither may see half of the
    // other's change. Both halves are 32-bit so the pair has no padding.
    struct Voice {
        uint32_t mPos;      // bytes from the start of mSamples
        uint32_t mPlaying;  // 0 or 1
    };

    SSound();
    ~SSound();
    SSound(const SSound&) = delete;
    SSound& operator=(const SSound&) = delete;

    bool playing() const { return mVoice.load(std::memory_order_acquire).mPlaying != 0; }
    uint32_t pos() const { return mVoice.load(std::memory_order_acquire).mPos; }

    bool mLoop;
    std::atomic<Voice> mVoice;
    int16_t* mSamples;            // owned
    uint32_t mLength;             // bytes, 2 per sample
    uint32_t mBufferSize;         // mLength rounded up to a multiple of 4096
    std::atomic<int32_t> mRepeat; // plays still due after this one
};

static_assert(std::atomic<SSound::Voice>::is_always_lock_free);
