// The mixer against SDL's own: 23 voices into one 4096-byte output buffer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "sound/CSound.h"

namespace {

constexpr int kVoices = 23;
constexpr int kBufferBytes = 4096;
constexpr size_t kSoundSamples = 22050;  // one second each

int16_t sampleOf(int voice, size_t i)
{
    // Loud enough that sums clamp now and then, as in play.
    return static_cast<int16_t>(((i * 2654435761u + voice * 40503u) >> 7) % 12000 - 6000);
}

class BenchSound : public CSound {
public:
    BenchSound()
    {
        mSingles = new SSound[kMaxSingles];
        mLoops = new SSound[kMaxLoops];
        for (int v = 0; v < kVoices; ++v) {
            std::vector<int16_t> samples(kSoundSamples);
            for (size_t i = 0; i < kSoundSamples; ++i)
                samples[i] = sampleOf(v, i);
            loadSound(&mSingles[v], samples.data(), 2 * kSoundSamples);
        }
        mNbSingles = kVoices;
    }
    void startAll()
    {
        for (uint32_t v = 0; v < kVoices; ++v)
            addSingle(v);
    }
};

void BM_ProcessMixer(benchmark::State& state)
{
    BenchSound sound;
    sound.startAll();
    alignas(64) std::array<int16_t, kBufferBytes / 2> out{};
    for (auto _ : state) {
        // Every voice has the same length, so they end together.
        if (!sound.hasSingle(0))
            sound.startAll();
        sound.process(reinterpret_cast<char*>(out.data()), kBufferBytes);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBufferBytes);
}
BENCHMARK(BM_ProcessMixer);

void BM_SdlMixAudioFormat(benchmark::State& state)
{
    // What SDL needs for the same sound: each mono sample already on both
    // channels of two frames.
    std::vector<std::vector<int16_t>> voices(kVoices, std::vector<int16_t>(4 * kSoundSamples));
    for (int v = 0; v < kVoices; ++v)
        for (size_t i = 0; i < kSoundSamples; ++i)
            for (int k = 0; k < 4; ++k)
                voices[v][4 * i + k] = sampleOf(v, i);
    const size_t valuesPerBuffer = kBufferBytes / 2;
    size_t pos = 0;
    alignas(64) std::array<int16_t, kBufferBytes / 2> out{};
    for (auto _ : state) {
        if (pos + valuesPerBuffer > voices[0].size())
            pos = 0;
        for (int v = 0; v < kVoices; ++v)
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()),
                               reinterpret_cast<const Uint8*>(voices[v].data() + pos), AUDIO_S16LSB,
                               kBufferBytes, SDL_MIX_MAXVOLUME);
        pos += valuesPerBuffer;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBufferBytes);
}
BENCHMARK(BM_SdlMixAudioFormat);

}  // namespace
