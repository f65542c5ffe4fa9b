// Alerts in the browser: the page has one canvas, the window's, so an alert
// is drawn over the window's frame, centred on its alert area, at the
// frame's own scale (the page magnifies both). While one is up it takes the
// window's keys and presses as its own window would; releases that it did
// not start still reach the window.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/alert/AlertHost.h"
#include "platform/alert/AlertPanel.h"
#include "platform/present/WindowPresenter.h"

namespace platform {

struct AlertHost::Shown {
    int left = 0;  // in the frame
    int top = 0;

    bool Contains(const AlertPanel& panel, int x, int y) const
    {
        return x >= left && x < left + panel.Width() && y >= top && y < top + panel.Height();
    }
};

void AlertHost::Hide::operator()(Shown* shown) const
{
    delete shown;
}

AlertHost::ShownPtr AlertHost::show(AlertPanel& panel, WindowPresenter&, Rect area)
{
    if (!panel.Prepare(1))
        return nullptr;
    const int centerX = int(area.left + area.right + 1) / 2;
    const int centerY = int(area.top + area.bottom + 1) / 2;
    // Taller than the area, it keeps its top edge in sight.
    ShownPtr shown(new Shown{std::max(0, centerX - panel.Width() / 2), std::max(0, centerY - panel.Height() / 2)});
    mFrameChanged = true;
    return shown;
}

bool AlertHost::takeShown(const SDL_Event& event, WindowPresenter& parent)
{
    if (event.type != SDL_MOUSEBUTTONDOWN && event.type != SDL_MOUSEBUTTONUP)
        return false;
    Hosted* top = topOpen();
    if (!top || event.button.button != SDL_BUTTON_LEFT)
        return false;
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    int x = 0, y = 0;
    parent.ToFrame(event.button.x, event.button.y, x, y);
    if (!(down ? top->shown->Contains(*top->panel, x, y) : top->panel->IsPressed()))
        return false;
    const int32_t chosen = top->panel->Press(x - top->shown->left, y - top->shown->top, down);
    mFrameChanged = true;
    if (chosen >= 0)
        finish(find(top), chosen, parent);
    return true;
}

void AlertHost::closed(WindowPresenter&)
{
    mFrameChanged = true;
}

void AlertHost::ComposeOver(uint32_t* frame, int width, int height) const
{
    std::lock_guard lock(mMutex);
    for (const auto& alert : mAlerts) {
        if (!alert->shown)
            continue;
        const AlertPanel& panel = *alert->panel;
        const Shown& at = *alert->shown;
        const int columns = std::min(panel.Width(), width - at.left);
        for (int row = 0; row < panel.Height() && at.top + row < height && columns > 0; ++row)
            std::memcpy(&frame[size_t(at.top + row) * size_t(width) + size_t(at.left)],
                        &panel.Pixels()[size_t(row) * size_t(panel.Width())], size_t(columns) * sizeof(uint32_t));
    }
}

bool AlertHost::TakeFrameChange()
{
    std::lock_guard lock(mMutex);
    return std::exchange(mFrameChanged, false);
}

}  // namespace platform
