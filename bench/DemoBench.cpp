#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "../tests/engine/FakeVideo.h"
#include "engine/CMoteur.h"
#include "engine/Globals.h"
#include "thread/CThread.h"

// The timedemo path in process: the golden whole game played from its demo
// by the engine's own loop, unpaced and silent, drawing into memory (the
// window's presenting is left out). Beside it, one live frame with and
// without recording, against the frame alone (EngineFrame): what the
// inputs' seam costs a frame of normal play.

namespace {

class BenchMoteur : public CMoteur {
public:
    using CMoteur::boucleMoteur;
    using CMoteur::createTortues;
    using CMoteur::mRandom;
    using CMoteur::mSoundOk;
    using CMoteur::runFrame;
    using CMoteur::startLoop;
};

constexpr double kFrameBudget = 0.040;

// The engine thread's own time: on a busy machine the wall clock also counts other programs.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void TimedemoWholeGame(benchmark::State& state)
{
    uint64_t frames = 0;
    double seconds = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FakeVideo video;
        gVideo = &video;
        auto moteur = std::make_unique<BenchMoteur>();
        moteur->mSoundOk = false;
        auto reader = std::make_unique<CDemoReader>();
        if (!reader->load(ZW_DEMOS "/whole-game.zwdemo")) {
            state.SkipWithError(reader->error().c_str());
            return;
        }
        moteur->inputs().play(std::move(reader), true);
        moteur->mRandom.seed(moteur->inputs().seed());
        moteur->createTortues();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadSeconds();
        moteur->boucleMoteur();
        cpuSeconds += threadSeconds() - cpuStart;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames += moteur->inputs().frames();
        gVideo = nullptr;
    }
    state.counters["fps"] = double(frames) / seconds;
    state.counters["frame/budget"] = seconds / double(frames) / kFrameBudget;
    state.counters["cpu_fps"] = double(frames) / cpuSeconds;
    state.counters["cpu_frame/budget"] = cpuSeconds / double(frames) / kFrameBudget;
}

void liveFrames(benchmark::State& state, bool recording)
{
    FakeVideo video;
    gVideo = &video;
    CThread thread;
    thread.init();
    gThreadMoteur = &thread;
    BenchMoteur moteur;
    moteur.mSoundOk = false;
    if (recording) {
        auto writer = std::make_unique<CDemoWriter>();
        if (!writer->open("/dev/null")) {
            state.SkipWithError("no /dev/null");
            return;
        }
        moteur.inputs().record(std::move(writer));
    }
    moteur.mRandom.seed(moteur.inputs().seed());
    moteur.createTortues();
    moteur.startLoop();
    int32_t i = 0;
    for (auto _ : state) {
        // The pointer wanders inside the view without scrolling it.
        moteur.mouseMoved(700 + i % 300, 400 + i % 200, 1);
        ++i;
        moteur.runFrame();
        benchmark::ClobberMemory();
    }
    gThreadMoteur = nullptr;
    gVideo = nullptr;
}

void LiveFrame(benchmark::State& state)
{
    liveFrames(state, false);
}

void RecordingFrame(benchmark::State& state)
{
    liveFrames(state, true);
}

}  // namespace

BENCHMARK(TimedemoWholeGame)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LiveFrame);
BENCHMARK(RecordingFrame);
