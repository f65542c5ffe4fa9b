// Copying a frame to the window: the game does it for the playfield 25 times
// a second from its engine thread, and for the panel when it changes.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/CViewEcran.h"
#include "app/CWinEcran.h"
#include "platform/window/Window.h"

namespace {

// The game window off screen, scrolled to the playfield's middle; null (and
// the benchmark skipped) when it cannot open.
CWinEcran* openGameWindow(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    auto* window = new CWinEcran(platform::Rect(100, 30, 740, 510), "Zorpwack");
    if (!window->init()) {
        state.SkipWithError("no window");
        return nullptr;
    }
    window->setScroll(640, 360);
    return window;
}

void drawView(benchmark::State& state, bool playfield)
{
    CWinEcran* window = openGameWindow(state);
    if (!window)
        return;
    CViewEcran* view = playfield ? window->mEcran1 : window->mEcran2;
    unsigned char* base = nullptr;
    uint32_t length = 0, stride = 0;
    view->getVideoBase(base, length, stride);
    for (uint32_t i = 0; i < length; ++i)
        base[i] = uint8_t(i % 251);

    // What reaches the screen: 641 x 353 of the playfield, 641 x 128 of the panel.
    const double pixels = playfield ? 641.0 * 353.0 : 641.0 * 128.0;
    for (auto _ : state)
        view->Draw(view->mBitmapRect);
    state.counters["per_pixel"] =
        benchmark::Counter(pixels * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    window->Quit();
}

// The copy alone, into a window that is never shown: no thread presents
// beside it, so the figure is the conversion's own cost.
void BM_DrawPlayfieldHidden(benchmark::State& state)
{
    auto* window = new platform::Window(platform::Rect(100, 30, 740, 529), "hidden");
    auto* view = new CViewEcran(true, platform::Rect(0, 19, 1280, 739), platform::Rect(0, 19, 1280, 739), "ecran1");
    if (!view->init()) {
        state.SkipWithError("no bitmap");
        return;
    }
    window->AddChild(view);
    view->ResizeTo(640, 352);
    view->ScrollTo(640, 360);
    for (auto _ : state)
        view->Draw(view->mBitmapRect);
    state.counters["per_pixel"] = benchmark::Counter(641.0 * 353.0 * double(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    window->Quit();
}

void BM_DrawPlayfield(benchmark::State& state)
{
    drawView(state, true);
}

// A frame at rest beside the whole copy above: only where two hundred
// zorps were and now are, a step apart.
void BM_DrawPlayfieldChanged(benchmark::State& state)
{
    CWinEcran* window = openGameWindow(state);
    if (!window)
        return;
    platform::DirtyTiles changed(1280, 720);
    int step = 0;
    for (auto _ : state) {
        changed.MakeEmpty();
        for (int i = 0; i < 200; ++i)
            for (int moved = 0; moved < 2; ++moved)
                changed.Include((i * 97 + step + 2 * moved) % 1248, (i * 61 + step + moved) % 688, 32, 32);
        window->present(0, changed);
        step = (step + 2) % 600;
    }
    window->Quit();
}

void BM_DrawPanel(benchmark::State& state)
{
    drawView(state, false);
}

}  // namespace

BENCHMARK(BM_DrawPlayfieldHidden)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawPlayfield)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawPlayfieldChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawPanel)->Unit(benchmark::kMicrosecond);
