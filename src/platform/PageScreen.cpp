/*
 * Tracks and changes the browser page's full-screen state from C++. Follow installs a listener
 * that writes the state into shared memory, IsFullScreen reads it there, and Request only asks, so
 * the flag changes later, when the browser reports the switch.
 */
#include "platform/PageScreen.h"

#include <emscripten/emscripten.h>

#include <atomic>
#include <cstdint>

namespace platform {
namespace {

// Written by the page's script on the browser's thread, through the shared
// memory: 1 while the page is full screen.
std::atomic<int32_t> gFullScreen{0};
// The script writes the flag as a plain 32-bit integer, so the atomic must have that exact size
// and no hidden lock.
static_assert(sizeof gFullScreen == sizeof(int32_t) && std::atomic<int32_t>::is_always_lock_free);

}  // namespace

void PageScreen::Follow()
{
    MAIN_THREAD_EM_ASM(
        {
            var flag = $0 >> 2;
            var follow = function()
            {
                // HEAP32 is indexed in 4-byte units, hence the address shifted right by 2.
                Atomics.store(HEAP32, flag, document.fullscreenElement ? 1 : 0);
            };
            document.addEventListener('fullscreenchange', follow);
            follow();
        },
        &gFullScreen);
}

void PageScreen::Request(bool fullScreen)
{
    MAIN_THREAD_ASYNC_EM_ASM(
        {
            var page = document.documentElement;
            if ($0 && !document.fullscreenElement && page.requestFullscreen) {
                // The browser may refuse the request; the rejection is logged and the flag stays
                // as it was.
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

}  // namespace platform
