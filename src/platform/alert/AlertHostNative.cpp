// Alerts on the desktop: each in a window of its own, modal for the game's.
#include <SDL.h>

#include "platform/alert/AlertHost.h"
#include "platform/alert/AlertPanel.h"
#include "platform/present/WindowPresenter.h"

namespace platform {

struct AlertHost::Shown {
    SDL_Window* window;
};

void AlertHost::Hide::operator()(Shown* shown) const
{
    SDL_DestroyWindow(shown->window);
    delete shown;
}

AlertHost::ShownPtr AlertHost::show(AlertPanel& panel, WindowPresenter& parent, Rect area)
{
    int x = 0, y = 0;
    parent.ToScreen(int(area.left + area.right + 1) / 2, int(area.top + area.bottom + 1) / 2, x, y);
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window)
        return nullptr;
    ShownPtr shown(new Shown{window});
    SDL_SetWindowModalFor(window, parent.SdlWindow());
    if (!panel.Open(window, parent.Factor(), parent.PixelsPerPoint(), x, y))
        return nullptr;
    return shown;
}

bool AlertHost::takeShown(const SDL_Event& event, WindowPresenter& parent)
{
    // An alert's own window: its buttons, keys and close box.
    for (auto it = mAlerts.begin(); it != mAlerts.end(); ++it) {
        Hosted& alert = **it;
        if (!alert.shown || !alert.panel->Owns(event))
            continue;
        const int32_t chosen = alert.panel->HandleEvent(event);
        if (chosen >= 0)
            finish(it, chosen, parent);
        return true;
    }
    return false;
}

void AlertHost::closed(WindowPresenter& parent)
{
    if (Hosted* top = topOpen()) {
        SDL_RaiseWindow(top->shown->window);
        SDL_SetWindowInputFocus(top->shown->window);
    } else {
        parent.TakeFocus();
    }
}

void AlertHost::ComposeOver(uint32_t*, int, int) const
{
    // Each alert shows in a window of its own.
}

bool AlertHost::TakeFrameChange()
{
    return false;
}

}  // namespace platform
