// The desktop's display: X11, or Wayland. The window is one of the desktop's,
// placed on its screen, full screen by SDL.
#include "platform/present/Display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/present/WindowPlacement.h"

namespace platform {
namespace {

bool hasEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

const char* Display::Drivers()
{
    // SDL_VIDEODRIVER still has the last word. Without a driver named, SDL
    // would fall back to drawing off screen, unseen. Wayland only where there
    // is one: its library complains on standard error.
    return hasEnv("WAYLAND_DISPLAY") ? "x11,wayland" : "x11";
}

bool Display::CanShowAlerts()
{
    // The dummy and offscreen drivers have no screen to show a window on.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || !*driver)
        return hasEnv("DISPLAY") || hasEnv("WAYLAND_DISPLAY");
    if (std::strcmp(driver, "x11") == 0)
        return hasEnv("DISPLAY");
    if (std::strcmp(driver, "wayland") == 0)
        return hasEnv("WAYLAND_DISPLAY");
    return false;
}

SDL_Window* Display::OpenWindow(const char* title, int frameWidth, int frameHeight, int factor, int x, int y,
                                uint32_t flags)
{
    using Area = WindowPlacement::Area;
    SDL_Rect bounds{};
    Area usable;
    if (SDL_GetDisplayUsableBounds(0, &bounds) == 0)
        usable = {bounds.x, bounds.y, bounds.w, bounds.h};
    WindowPlacement place = WindowPlacement::Place(frameWidth, frameHeight, factor, x, y, usable, {});
    SDL_Window* window =
        SDL_CreateWindow(title, place.x, place.y, frameWidth * place.factor, frameHeight * place.factor, flags);
    if (!window)
        return nullptr;

    // The window manager's frame must fit too. Its size comes as an event
    // once the window is shown: pumped now, the events stay queued.
    SDL_PumpEvents();
    WindowPlacement::Borders borders;
    if (SDL_GetWindowBordersSize(window, &borders.top, &borders.left, &borders.bottom, &borders.right) == 0) {
        // Where the window manager put it, if it moved it.
        int shownX = 0, shownY = 0;
        SDL_GetWindowPosition(window, &shownX, &shownY);
        const WindowPlacement framed =
            WindowPlacement::Place(frameWidth, frameHeight, place.factor, shownX, shownY, usable, borders);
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
}

bool Display::SetFullScreen(SDL_Window* window, bool fullScreen, bool& kept)
{
    if (fullScreen == kept)
        return true;
    if (SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "zorpwack: full screen: %s\n", SDL_GetError());
        return false;
    }
    kept = fullScreen;
    return true;
}

bool Display::IsFullScreen(bool kept)
{
    return kept;
}

bool Display::SetFill(bool)
{
    return true;
}

int Display::PointerFactor(int factor)
{
    return factor;
}

bool Display::DrawsInPlace()
{
    return true;
}

int Display::ConnectionFd(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
    return -1;
}

int Display::OpenWakeFd()
{
    return eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

Display::Woken Display::WaitForEvents(int connectionFd, int wakeFd, int timeoutMs, SDL_Event& event)
{
    Woken woken;
    if (connectionFd < 0 || wakeFd < 0) {
        // No display connection to watch (the dummy driver, for one): SDL waits.
        woken.taken = SDL_WaitEventTimeout(&event, timeoutMs) != 0;
        return woken;
    }
    pollfd fds[2] = {{connectionFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const int ready = poll(fds, 2, timeoutMs);
    woken.posted = ready > 0 && fds[1].revents != 0;
    // Woken by a post alone, the display has nothing new; after the time-out
    // SDL gets its look, for what it does now and then.
    woken.display = ready <= 0 || fds[0].revents != 0;
    return woken;
}

}  // namespace platform
