#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "../tests/engine/FakeVideo.h"
#include "engine/CMoteur.h"
#include "engine/Globals.h"

// One engine frame against the copy of the playfield that every frame
// starts with: the frame adds 200 walking zorps moved and drawn, and the flip.

namespace {

class BenchMoteur : public CMoteur {
public:
    using CMoteur::createTortues;
    using CMoteur::mRandom;
    using CMoteur::mSoundOk;
    using CMoteur::oneFrame;
};

constexpr size_t kPlayfieldBytes = 1280 * 720;

void EngineFrame(benchmark::State& state)
{
    FakeVideo video;
    gVideo = &video;
    BenchMoteur moteur;
    moteur.mSoundOk = false;
    moteur.mRandom.seed(1998);
    if (!moteur.createTortues()) {
        state.SkipWithError("no zorps");
        return;
    }
    for (auto _ : state) {
        moteur.oneFrame();
        benchmark::ClobberMemory();
    }
    gVideo = nullptr;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPlayfieldBytes));
}

void PlayfieldMemcpy(benchmark::State& state)
{
    std::vector<uint8_t> from(kPlayfieldBytes, 1);
    std::vector<uint8_t> to(kPlayfieldBytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kPlayfieldBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPlayfieldBytes));
}

}  // namespace

BENCHMARK(EngineFrame);
BENCHMARK(PlayfieldMemcpy);
