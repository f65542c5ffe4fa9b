// The floor the game's own cost is measured against (rest-vs-floor.sh): the
// least any game of its size must do, in one thread and nothing else. It
// opens a window of the game's size with the game's hints, magnified by a
// whole factor, rewrites every pixel of its 641 x 500 frame and presents it
// 25 times a second, and keeps a sound device running whose callback writes
// silence, as a game that plays sounds must.
//   floor_window [--scale N] [--no-sound]
// Ends on the window's close box, or SIGTERM.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 641;
constexpr int kHeight = 500;
constexpr uint32_t kFramePeriodMs = 40;

void silence(void*, uint8_t* buffer, int bytes)
{
    std::memset(buffer, 0, size_t(bytes));
}

bool openSound()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    // The game's own format: 44100 Hz, 16-bit stereo, 1024 frames a buffer.
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = silence;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0)
        return false;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

// A picture that moves every frame, written straight into the surface at
// the speed of a copy: each pixel of the window once. `pattern` holds two
// rows' width of stripes, already magnified; each row starts further along.
void drawFrame(SDL_Surface* surface, const std::vector<uint32_t>& pattern, int factor, uint32_t frame)
{
    const int width = std::min(surface->w, kWidth * factor);
    const int height = std::min(surface->h, kHeight * factor);
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
        const size_t shift = size_t((y / factor + int(frame)) % kWidth) * size_t(factor);
        std::memcpy(row, pattern.data() + shift, size_t(width) * sizeof(uint32_t));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int factor = 1;
    bool sound = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            factor = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--no-sound") == 0) {
            sound = false;
        } else {
            std::fprintf(stderr, "usage: %s [--scale N] [--no-sound]\n", argv[0]);
            return 2;
        }
    }
    if (factor < 1 || factor > 16) {
        std::fprintf(stderr, "%s: the scale is a whole number from 1 to 16\n", argv[0]);
        return 2;
    }

    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "%s: video: %s\n", argv[0], SDL_GetError());
        return 1;
    }
    if (sound && !openSound()) {
        std::fprintf(stderr, "%s: sound: %s\n", argv[0], SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", 100, 30, kWidth * factor, kHeight * factor,
                                          SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "%s: window: %s\n", argv[0], SDL_GetError());
        return 1;
    }

    std::vector<uint32_t> pattern(size_t(2 * kWidth * factor));
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = 0xFF000000u | uint32_t(i / size_t(factor) * 0x010305u & 0xFFFFFFu);
    uint32_t frame = 0;
    uint32_t next = SDL_GetTicks();
    for (bool running = true; running;) {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface && surface->format->BytesPerPixel == 4) {
            drawFrame(surface, pattern, factor, frame++);
            SDL_UpdateWindowSurface(window);
        }
        next += kFramePeriodMs;
        // Events until the next frame is due; a late frame is drawn at once.
        SDL_Event event;
        for (;;) {
            const auto left = int32_t(next - SDL_GetTicks());
            if (left <= 0 || !SDL_WaitEventTimeout(&event, left))
                break;
            if (event.type == SDL_QUIT)
                running = false;
        }
        if (int32_t(SDL_GetTicks() - next) > int32_t(kFramePeriodMs))
            next = SDL_GetTicks();
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
