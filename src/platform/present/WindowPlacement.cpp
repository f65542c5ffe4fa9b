#include "platform/present/WindowPlacement.h"

#include <SDL.h>
#include <errno.h>

#include <algorithm>
#include <cstdio>

#include "platform/picture/FrameScaler.h"

namespace platform {
namespace {

// Where a window of `size` goes between `low` and `low + room`: at `wanted`
// when it fits there, else centred, and at `low` when it cannot fit at all.
int placeAlong(int wanted, int size, int low, int room)
{
    if (wanted >= low && wanted + size <= low + room)
        return wanted;
    return std::max(low, low + (room - size) / 2);
}

}  // namespace

WindowPlacement WindowPlacement::Place(int frameWidth, int frameHeight, int factor, int x, int y, const Area& usable,
                                       const Borders& borders)
{
    WindowPlacement placement;
    if (usable.width <= 0 || usable.height <= 0) {
        placement.factor = std::max(1, factor);
        placement.x = x;
        placement.y = y;
        return placement;
    }
    const int left = usable.x + borders.left;
    const int top = usable.y + borders.top;
    const int width = usable.width - borders.left - borders.right;
    const int height = usable.height - borders.top - borders.bottom;
    const int largest = FrameScaler::LargestFactor(frameWidth, frameHeight, width, height);
    placement.factor = factor > 0 ? std::min(factor, largest) : largest;
    placement.x = placeAlong(x, frameWidth * placement.factor, left, width);
    placement.y = placeAlong(y, frameHeight * placement.factor, top, height);
    return placement;
}

SDL_Window* WindowPlacement::Open(const char* title, int frameWidth, int frameHeight, int factor, int x, int y,
                                  uint32_t flags)
{
#ifdef __EMSCRIPTEN__
    // In the browser the window is the page's canvas, at the frame's own
    // size: the page magnifies it (by CSS, at the largest whole factor that
    // fits), which costs nothing per frame. A resizable canvas would be
    // sized by SDL to what the page shows.
    (void)factor;
    (void)x;
    (void)y;
    return SDL_CreateWindow(title, 0, 0, frameWidth, frameHeight,
                            flags & ~uint32_t(SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
#else
    SDL_Rect bounds{};
    Area usable;
    if (SDL_GetDisplayUsableBounds(0, &bounds) == 0)
        usable = {bounds.x, bounds.y, bounds.w, bounds.h};
    WindowPlacement place = Place(frameWidth, frameHeight, factor, x, y, usable, {});
    SDL_Window* window =
        SDL_CreateWindow(title, place.x, place.y, frameWidth * place.factor, frameHeight * place.factor, flags);
    if (!window)
        return nullptr;

    // The window manager's frame must fit too. Its size comes as an event
    // once the window is shown: pumped now, the events stay queued.
    SDL_PumpEvents();
    Borders borders;
    if (SDL_GetWindowBordersSize(window, &borders.top, &borders.left, &borders.bottom, &borders.right) == 0) {
        // Where the window manager put it, if it moved it.
        int shownX = 0, shownY = 0;
        SDL_GetWindowPosition(window, &shownX, &shownY);
        const WindowPlacement framed = Place(frameWidth, frameHeight, place.factor, shownX, shownY, usable, borders);
        if (framed.factor != place.factor)
            SDL_SetWindowSize(window, frameWidth * framed.factor, frameHeight * framed.factor);
        if (framed.x != shownX || framed.y != shownY)
            SDL_SetWindowPosition(window, framed.x, framed.y);
        place = framed;
    }
    if (place.factor < factor)
        std::fprintf(stderr, "%s: scale %d does not fit the screen (%d x %d usable): using scale %d\n",
                     program_invocation_short_name, factor, usable.width, usable.height, place.factor);
    return window;
#endif
}

}  // namespace platform
