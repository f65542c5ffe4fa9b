#pragma once
#include <cstdint>

// SDL's subsystem start and stop are not safe to call from two threads at
// once; the window's thread and the audio stream both go through these.
namespace platform {

bool sdlInitSubSystem(uint32_t flags);  // true on success; SDL_GetError says why not
void sdlQuitSubSystem(uint32_t flags);

}  // namespace platform
