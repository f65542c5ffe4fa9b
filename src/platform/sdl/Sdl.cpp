/*
 * Runs SDL's subsystem starts and stops one at a time behind a single mutex, held until each call
 * returns.
 */
#include "platform/sdl/Sdl.h"

#include <SDL.h>

#include <mutex>

namespace platform {
namespace {

std::mutex gSdlMutex;

}  // namespace

bool sdlInitSubSystem(uint32_t flags)
{
    std::lock_guard lock(gSdlMutex);
    SDL_SetMainReady();
    return SDL_InitSubSystem(flags) == 0;
}

void sdlQuitSubSystem(uint32_t flags)
{
    std::lock_guard lock(gSdlMutex);
    SDL_QuitSubSystem(flags);
}

}  // namespace platform
