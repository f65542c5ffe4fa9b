// The browser's display: the page's canvas is the one window, shown at the
// frame's own size and magnified by the page (by CSS, at the largest whole
// factor that fits, or filling it), which costs nothing per frame. Full
// screen is the whole page's. The browser decides: it grants a request only
// shortly after a click or a key, and leaves full screen by itself on Escape,
// so the state is read back from the page rather than assumed.
#include "platform/present/Display.h"

#include <SDL.h>
#include <emscripten/emscripten.h>

#include <atomic>
#include <cstdint>

namespace platform {
namespace {

// Written by the page's script on the browser's thread, through the shared
// memory: 1 while the page is full screen, and the canvas's magnification.
std::atomic<int32_t> gFullScreen{0};
std::atomic<int32_t> gMagnification{1};
static_assert(sizeof gFullScreen == sizeof(int32_t) && std::atomic<int32_t>::is_always_lock_free);

// Starts following the page's full screen and the canvas's magnification.
void followPage()
{
    MAIN_THREAD_EM_ASM(
        {
            var flag = $0 >> 2;
            var magnification = $1 >> 2;
            var follow = function()
            {
                Atomics.store(HEAP32, flag, document.fullscreenElement ? 1 : 0);
            };
            document.addEventListener('fullscreenchange', follow);
            follow();
            // However the page sizes the canvas.
            var canvas = Module['canvas'];
            var measure = function()
            {
                var shown = canvas.getBoundingClientRect().width;
                Atomics.store(HEAP32, magnification, Math.max(1, Math.round(shown / canvas.width)));
            };
            new ResizeObserver(measure).observe(canvas);
            measure();
        },
        &gFullScreen, &gMagnification);
}

}  // namespace

const char* Display::Drivers()
{
    return "emscripten";
}

bool Display::CanShowAlerts()
{
    return true;
}

SDL_Window* Display::OpenWindow(const char* title, int frameWidth, int frameHeight, int, int, int, uint32_t flags)
{
    // A resizable canvas would be sized by SDL to what the page shows.
    SDL_Window* window = SDL_CreateWindow(title, 0, 0, frameWidth, frameHeight,
                                          flags & ~uint32_t(SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (window)
        followPage();
    return window;
}

bool Display::SetFullScreen(SDL_Window*, bool fullScreen, bool&)
{
    // The canvas keeps its size.
    MAIN_THREAD_ASYNC_EM_ASM(
        {
            var page = document.documentElement;
            if ($0 && !document.fullscreenElement && page.requestFullscreen) {
                page.requestFullscreen().catch(
                    function(error) { console.error('zorpwack: full screen: ' + error.message); });
            } else if (!$0 && document.fullscreenElement) {
                document.exitFullscreen();
            }
        },
        fullScreen ? 1 : 0);
    return true;
}

bool Display::IsFullScreen(bool)
{
    return gFullScreen.load() != 0;
}

bool Display::SetFill(bool fill)
{
    // The page sizes the canvas (index.html's fillPicture), smoothed by the
    // browser when filled.
    MAIN_THREAD_ASYNC_EM_ASM(
        {
            if (Module['fillPicture'])
                Module['fillPicture']($0 != 0);
        },
        fill ? 1 : 0);
    return false;
}

int Display::PointerFactor(int)
{
    return gMagnification.load();
}

bool Display::DrawsInPlace()
{
    return false;
}

int Display::ConnectionFd(SDL_Window*)
{
    return -1;
}

int Display::OpenWakeFd()
{
    return -1;
}

Display::Woken Display::WaitForEvents(int, int, int timeoutMs, SDL_Event& event)
{
    Woken woken;
    woken.taken = SDL_WaitEventTimeout(&event, timeoutMs) != 0;
    return woken;
}

}  // namespace platform
