// What the browser build stands on, proven on one page: SDL's window drawn on
// the page's canvas by a thread of its own, text by SDL2_ttf, a second thread
// waking the window's, the mouse and the keys, and sound opened by the first
// click, as browsers require. Each step prints a line "proof: ..." on the
// console, which tools/web/check-proof.mjs waits for. Escape ends it.
#include <SDL.h>
#include <SDL_ttf.h>
#include <emscripten/threading.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 400;
constexpr int kRate = 44100;
constexpr int kBeepFrames = kRate / 5;
constexpr double kPi = 3.14159265358979323846;

const char* threadName()
{
    return emscripten_is_main_browser_thread() ? "the browser's main thread" : "a worker";
}

// Written by the window thread, read by the worker.
std::atomic<bool> gRunning{true};
// Written by the worker, read by the window thread.
std::atomic<int> gTicks{0};
Uint32 gTickEvent = 0;

// Frames of beep still to play: the window thread adds, the callback takes.
std::atomic<int> gBeepLeft{0};
std::atomic<bool> gAudioCalled{false};

void fillAudio(void*, Uint8* stream, int length)
{
    static double phase = 0;  // the callback's own
    auto* out = reinterpret_cast<Sint16*>(stream);
    const int frames = length / int(2 * sizeof(Sint16));
    int beep = std::min(gBeepLeft.load(), frames);
    gBeepLeft.fetch_sub(beep);
    for (int i = 0; i < frames; i++) {
        Sint16 value = 0;
        if (i < beep) {
            value = Sint16(6000 * std::sin(phase));
            phase = std::fmod(phase + 2 * kPi * 440 / kRate, 2 * kPi);
        }
        out[2 * i] = value;
        out[2 * i + 1] = value;
    }
    if (!gAudioCalled.exchange(true))
        std::printf("proof: audio callback runs on %s\n", threadName());
}

void runWorker()
{
    std::printf("proof: worker runs on %s\n", threadName());
    while (gRunning.load()) {
        SDL_Delay(250);
        gTicks.fetch_add(1);
        SDL_Event event{};
        event.type = gTickEvent;
        SDL_PushEvent(&event);
    }
}

class Page {
public:
    bool open();
    void run();
    void close();

private:
    void draw();
    void text(const char* line, int x, int y);
    void openAudio();

    SDL_Window* mWindow = nullptr;
    TTF_Font* mFont = nullptr;
    SDL_AudioDeviceID mAudio = 0;
    int mClicks = 0;
    int mLastX = -1;
    int mLastY = -1;
    char mLastKey[32] = "none";
    bool mWoken = false;
};

bool Page::open()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::printf("proof: failed: SDL: %s\n", SDL_GetError());
        return false;
    }
    gTickEvent = SDL_RegisterEvents(1);
    mWindow = SDL_CreateWindow("Zorpwack", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
    mFont = TTF_OpenFont("/fonts/DejaVuSans.ttf", 22);
    if (!mWindow || !mFont) {
        std::printf("proof: failed: %s\n", SDL_GetError());
        return false;
    }
    std::printf("proof: window open on %s, video driver %s\n", threadName(), SDL_GetCurrentVideoDriver());
    return true;
}

void Page::text(const char* line, int x, int y)
{
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(mFont, line, SDL_Color{255, 255, 255, 255});
    if (!rendered)
        return;
    SDL_Rect place{x, y, 0, 0};
    SDL_BlitSurface(rendered, nullptr, SDL_GetWindowSurface(mWindow), &place);
    SDL_FreeSurface(rendered);
}

void Page::draw()
{
    SDL_Surface* surface = SDL_GetWindowSurface(mWindow);
    if (!surface)
        return;
    // A sweep of hues, dark at the top: a screenshot shows whether the
    // canvas holds the frame.
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; y++) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; x++) {
            const double hue = 6.0 * x / surface->w;
            const double level = 0.25 + 0.6 * y / surface->h;
            auto channel = [&](double offset) {
                const double d = std::fabs(std::fmod(hue + offset, 6.0) - 3.0) - 1.0;
                return Uint8(255 * level * std::clamp(d, 0.0, 1.0));
            };
            row[x] = SDL_MapRGB(surface->format, channel(0), channel(2), channel(4));
        }
    }
    SDL_UnlockSurface(surface);

    char line[96];
    text("Zorpwack in the browser", 24, 24);
    std::snprintf(line, sizeof line, "worker ticks: %d", gTicks.load());
    text(line, 24, 84);
    std::snprintf(line, sizeof line, "clicks: %d, last at %d, %d", mClicks, mLastX, mLastY);
    text(line, 24, 124);
    std::snprintf(line, sizeof line, "last key: %s", mLastKey);
    text(line, 24, 164);
    text(mAudio ? "sound: on, a beep per click" : "sound: off until the first click", 24, 204);
    SDL_UpdateWindowSurface(mWindow);
}

// SDL 2.26 reads the audio context's rate through the calling thread's own
// JavaScript, where only the browser's main thread has one: a device opened
// from a worker stops that worker with a TypeError. It is opened there.
int openAudioDevice()
{
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = fillAudio;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!device)
        std::printf("proof: audio failed: %s\n", SDL_GetError());  // SDL's errors are per thread
    return int(device);
}

void Page::openAudio()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::printf("proof: audio failed: %s\n", SDL_GetError());
        return;
    }
    mAudio = SDL_AudioDeviceID(emscripten_sync_run_in_main_runtime_thread(EM_FUNC_SIG_I, openAudioDevice));
    if (!mAudio)
        return;
    SDL_PauseAudioDevice(mAudio, 0);
    std::printf("proof: audio open, driver %s\n", SDL_GetCurrentAudioDriver());
}

void Page::run()
{
    draw();
    std::printf("proof: first frame drawn\n");
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            mClicks++;
            mLastX = event.button.x;
            mLastY = event.button.y;
            std::printf("proof: click %d at %d,%d\n", mClicks, mLastX, mLastY);
            if (!mAudio)
                openAudio();
            gBeepLeft.fetch_add(kBeepFrames);
        } else if (event.type == SDL_KEYDOWN) {
            std::snprintf(mLastKey, sizeof mLastKey, "%s", SDL_GetKeyName(event.key.keysym.sym));
            std::printf("proof: key %s\n", mLastKey);
            if (event.key.keysym.sym == SDLK_ESCAPE)
                return;
        } else if (event.type == gTickEvent && !mWoken) {
            mWoken = true;
            std::printf("proof: the worker woke the window thread\n");
        } else if (event.type != gTickEvent) {
            continue;
        }
        draw();
    }
}

void Page::close()
{
    if (mAudio)
        SDL_CloseAudioDevice(mAudio);
    if (mFont)
        TTF_CloseFont(mFont);
    if (mWindow)
        SDL_DestroyWindow(mWindow);
    TTF_Quit();
    SDL_Quit();
}

void runWindow()
{
    Page page;
    if (page.open()) {
        std::thread worker(runWorker);
        page.run();
        gRunning.store(false);
        worker.join();
    }
    page.close();
}

}  // namespace

int main()
{
    std::printf("proof: main runs on %s\n", threadName());
    std::thread window(runWindow);
    window.join();
    std::printf("proof: end\n");
    return 0;
}
