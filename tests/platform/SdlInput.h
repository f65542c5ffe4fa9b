/*
 * Each helper fills a zeroed SDL event, addresses it to the window by its SDL id and pushes it
 * without waiting, so call Sync before checking what it did. Coordinates are the window's pixels,
 * not the frame's, which differ once the frame is magnified or has a border.
 */
#pragma once
// Synthetic input for a shown window: events go through SDL's queue like
// real ones, and Sync() waits until the window's thread has handled them.
#include <SDL.h>

#include <cstring>

#include "platform/window/Window.h"

namespace sdlinput {

// For a drag, state carries the mask of the held buttons, such as SDL_BUTTON_LMASK.
inline void motion(platform::Window& w, int x, int y, uint32_t state = 0)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = w.SdlWindowId();
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = state;
    SDL_PushEvent(&e);
}

inline void button(platform::Window& w, int x, int y, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = w.SdlWindowId();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

inline void click(platform::Window& w, int x, int y)
{
    button(w, x, y, true);
    button(w, x, y, false);
}

// Sends the key-down alone, with repeat left at 0, so each call counts as a fresh press.
inline void key(platform::Window& w, SDL_Keycode sym, uint16_t mod = KMOD_NONE)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = w.SdlWindowId();
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

inline void text(platform::Window& w, const char* utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = w.SdlWindowId();
    // The last byte stays zero from the initialisation, so text that is too long is cut but still
    // ends.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

inline void windowEvent(platform::Window& w, SDL_WindowEventID what)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = w.SdlWindowId();
    e.window.event = what;
    SDL_PushEvent(&e);
}

}  // namespace sdlinput
