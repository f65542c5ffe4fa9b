/*
 * Carries full-screen state and magnification between the browser page and the program through two
 * shared atomics. Follow installs the listeners that write them, so it comes before the getters,
 * which only load the last stored value. Request and Fill post work to the browser's thread and
 * return at once, and a change of full screen shows up later through the listener.
 */
#include "platform/present/PageScreen.h"

#include <emscripten/emscripten.h>

#include <atomic>
#include <cstdint>

namespace platform {
namespace {

// Written by the page's script on the browser's thread, through the shared
// memory: 1 while the page is full screen, and the canvas's magnification.
std::atomic<int32_t> gFullScreen{0};
std::atomic<int32_t> gMagnification{1};
// The script writes these through HEAP32, so each must be a bare 32-bit word with no lock beside
// it.
static_assert(sizeof gFullScreen == sizeof(int32_t) && std::atomic<int32_t>::is_always_lock_free);

}  // namespace

void PageScreen::Follow()
{
    // Runs to its end before Follow returns, so both values are already measured. Shifting a byte
    // address by 2 gives its HEAP32 index: address 4096 is element 1024.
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
                // A 640-wide canvas shown 1920 wide gives 3.
                Atomics.store(HEAP32, magnification, Math.max(1, Math.round(shown / canvas.width)));
            };
            new ResizeObserver(measure).observe(canvas);
            measure();
        },
        &gFullScreen, &gMagnification);
}

void PageScreen::Request(bool fullScreen)
{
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
}

bool PageScreen::IsFullScreen()
{
    return gFullScreen.load() != 0;
}

int PageScreen::Magnification()
{
    return gMagnification.load();
}

void PageScreen::Fill(bool fill)
{
    // The page sizes the canvas (index.html's fillPicture).
    MAIN_THREAD_ASYNC_EM_ASM(
        {
            if (Module['fillPicture'])
                Module['fillPicture']($0 != 0);
        },
        fill ? 1 : 0);
}

}  // namespace platform
