#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/files/Directory.h"
#include "sound/SSound.h"
#include "thread/CSem.h"

namespace platform {
class AudioStream;
class AudioSubscriber;
}  // namespace platform

// The sound bank and the real-time mixer. The engine's thread loads, starts
// and triggers sounds; the platform's audio thread mixes them into its
// 44100 Hz interleaved 16-bit stereo output, each 22050 Hz mono sample on
// two frames.
class CSound {
public:
    static constexpr uint32_t kMaxSingles = 30;
    static constexpr uint32_t kMaxLoops = 10;
    // The player's volume levels: the loudest plays every sound as loaded,
    // each level below it 3 dB softer than the one above.
    static constexpr int32_t kSoftest = 1;
    static constexpr int32_t kLoudest = 10;
    // What the mixer multiplies every sample by, in 1/32768ths.
    static constexpr int32_t kUnityGain = 32768;

    CSound();
    virtual ~CSound();

    bool init();
    void start();
    void stop();

    static bool streamEntry(void* userData, char* buffer, size_t count, void* header);
    void process(char* buffer, int32_t size);

    void addSingle(uint32_t index);
    bool hasSingle(uint32_t index);
    // Holds every voice where it is, or lets them go on: a paused game's
    // sounds stand still, without a wait on the audio thread.
    void setPaused(bool paused) { mPaused.store(paused, std::memory_order_relaxed); }
    bool isPaused() const { return mPaused.load(std::memory_order_relaxed); }

    // Any thread: the level (kSoftest to kLoudest, clamped) and the mute
    // apply from the next buffer mixed. Muted sounds still play, unheard.
    void setVolume(int32_t level, bool muted);
    int32_t gain() const { return mGain.load(std::memory_order_relaxed); }

    bool loadAllSound();
    bool loadSound(SSound* sound, int16_t* samples, uint32_t bytes);

protected:
    platform::Directory mSoundDir;
    platform::AudioSubscriber* mAudioSub;
    platform::AudioStream* mBDACStream;
    int32_t mNbLoops;
    uint32_t mNbSingles;
    int32_t mNbLoopsPlaying;
    std::atomic<int32_t> mNbSinglesPlaying;
    SSound* mSingles;  // kMaxSingles slots
    SSound* mLoops;    // kMaxLoops slots
    // Written by whoever sets the volume, read by the audio thread.
    std::atomic<int32_t> mGain{kUnityGain};
    CSem mSem1;
    CSem mSem2;
    // Written by the engine's thread, read by the audio thread.
    std::atomic<bool> mPaused{false};
};
