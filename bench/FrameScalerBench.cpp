// Presenting one game frame (641 x 500 with the menu bar) at factors 1, 2
// and 3 into a window surface, the way the window's thread does it. Factor 1
// is the copy the game made before scaling: the peer to compare with. Then a
// 1920 x 1080 screen, pixel-exact (factor 2 on black) beside filled (factor
// 2, then smoothly to the screen's height).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/picture/FrameScaler.h"

namespace {

constexpr int kWidth = 641;
constexpr int kHeight = 500;

void presentFrame(benchmark::State& state)
{
    const int factor = int(state.range(0));
    // A window a little larger than the scaled frame, so a border is drawn too.
    const int targetWidth = kWidth * factor + 40, targetHeight = kHeight * factor + 20;
    std::vector<uint32_t> frame(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    std::vector<uint32_t> target(size_t(targetWidth) * size_t(targetHeight));
    platform::FrameScaler scaler;
    scaler.Fit(kWidth, kHeight, targetWidth, targetHeight);
    if (scaler.Factor() != factor)
        state.SkipWithError("wrong factor");
    for (auto _ : state) {
        scaler.Draw(frame.data(), target.data(), targetWidth * 4, false);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_frame_pixel"] =
        benchmark::Counter(double(kWidth) * kHeight, benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(presentFrame)->Arg(1)->Arg(2)->Arg(3);

void presentScreen(benchmark::State& state)
{
    const bool fill = state.range(0) != 0;
    constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
    std::vector<uint32_t> frame(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    std::vector<uint32_t> target(size_t(kScreenWidth) * kScreenHeight);
    platform::FrameScaler scaler;
    scaler.Fit(kWidth, kHeight, kScreenWidth, kScreenHeight, fill);
    for (auto _ : state) {
        scaler.Draw(frame.data(), target.data(), kScreenWidth * 4, false);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(fill ? "filled 1385x1080" : "pixel-exact 1282x1000");
}
BENCHMARK(presentScreen)->ArgName("fill")->Arg(0)->Arg(1);

}  // namespace
