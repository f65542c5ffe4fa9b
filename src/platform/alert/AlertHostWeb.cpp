// Alerts in the browser: the page has one canvas, the window's, so an alert
// is drawn over the window's frame, centred on its alert area, at the
// frame's own scale (the page magnifies both). While one is up it takes the
// window's keys and presses as its own window would; releases that it did
// not start still reach the window.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/alert/AlertHost.h"
#include "platform/alert/AlertLayout.h"
#include "platform/alert/AlertPanel.h"
#include "platform/app/Application.h"
#include "platform/present/WindowPresenter.h"

namespace platform {

struct AlertHost::Hosted {
    std::unique_ptr<AlertPanel> panel;
    std::promise<int32_t> answer;
    bool open = false;
    int left = 0;  // in the frame
    int top = 0;

    bool Contains(int x, int y) const
    {
        return x >= left && x < left + panel->Width() && y >= top && y < top + panel->Height();
    }
};

AlertHost::AlertHost() = default;

AlertHost::~AlertHost() = default;

std::future<int32_t> AlertHost::Add(std::unique_ptr<AlertPanel> panel)
{
    auto hosted = std::make_unique<Hosted>();
    hosted->panel = std::move(panel);
    std::future<int32_t> answer = hosted->answer.get_future();
    std::lock_guard lock(mMutex);
    if (mClosed)
        hosted->answer.set_value(-1);
    else
        mAlerts.push_back(std::move(hosted));
    return answer;
}

bool AlertHost::IsUp() const
{
    std::lock_guard lock(mMutex);
    return !mAlerts.empty();
}

AlertHost::Hosted* AlertHost::topOpen() const
{
    for (auto it = mAlerts.rbegin(); it != mAlerts.rend(); ++it)
        if ((*it)->open)
            return it->get();
    return nullptr;
}

void AlertHost::OpenWaiting(WindowPresenter&, Rect area)
{
    const Application* application = Application::Current();
    const bool quitting = application && application->IsQuitting();
    const int centerX = int(area.left + area.right + 1) / 2;
    const int centerY = int(area.top + area.bottom + 1) / 2;

    std::lock_guard lock(mMutex);
    for (auto it = mAlerts.begin(); it != mAlerts.end();) {
        Hosted& alert = **it;
        if (alert.open) {
            ++it;
            continue;
        }
        if (quitting) {
            alert.answer.set_value(AlertLayout::kEscapeButton);
            it = mAlerts.erase(it);
            continue;
        }
        if (!alert.panel->Prepare(1)) {
            alert.answer.set_value(-1);
            it = mAlerts.erase(it);
            continue;
        }
        // Taller than the area, it keeps its top edge in sight.
        alert.left = std::max(0, centerX - alert.panel->Width() / 2);
        alert.top = std::max(0, centerY - alert.panel->Height() / 2);
        alert.open = true;
        mFrameChanged = true;
        ++it;
    }
}

bool AlertHost::Take(const SDL_Event& event, WindowPresenter& parent)
{
    std::lock_guard lock(mMutex);
    if (mAlerts.empty())
        return false;
    Hosted* top = topOpen();
    auto topIt = std::find_if(mAlerts.begin(), mAlerts.end(), [top](auto& a) { return a.get() == top; });
    switch (event.type) {
    case SDL_KEYDOWN:
        // Return and Escape answer the top alert.
        if (top && !event.key.repeat) {
            const int32_t chosen = top->panel->AnswerForKey(event.key.keysym.sym);
            if (chosen >= 0)
                finish(topIt, chosen, parent);
        }
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        int x = 0, y = 0;
        parent.ToFrame(event.button.x, event.button.y, x, y);
        if (top && event.button.button == SDL_BUTTON_LEFT && (down ? top->Contains(x, y) : top->panel->IsPressed())) {
            const int32_t chosen = top->panel->Press(x - top->left, y - top->top, down);
            mFrameChanged = true;
            if (chosen >= 0)
                finish(topIt, chosen, parent);
            return true;
        }
        // A release of a press the window had before the alert came is its own.
        return down;
    }
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
        return true;
    default:
        // The pointer leaving and the window's own events still reach it.
        return false;
    }
}

void AlertHost::finish(List::iterator it, int32_t answer, WindowPresenter&)
{
    (*it)->answer.set_value(answer);
    mAlerts.erase(it);
    mFrameChanged = true;
}

void AlertHost::Dismiss(WindowPresenter& parent)
{
    std::lock_guard lock(mMutex);
    while (!mAlerts.empty())
        finish(std::prev(mAlerts.end()), AlertLayout::kEscapeButton, parent);
}

void AlertHost::CloseAll()
{
    std::lock_guard lock(mMutex);
    mClosed = true;
    for (auto& alert : mAlerts)
        alert->answer.set_value(-1);
    mAlerts.clear();
}

void AlertHost::ComposeOver(uint32_t* frame, int width, int height) const
{
    std::lock_guard lock(mMutex);
    for (const auto& alert : mAlerts) {
        if (!alert->open)
            continue;
        const AlertPanel& panel = *alert->panel;
        const int columns = std::min(panel.Width(), width - alert->left);
        for (int row = 0; row < panel.Height() && alert->top + row < height && columns > 0; ++row)
            std::memcpy(&frame[size_t(alert->top + row) * size_t(width) + size_t(alert->left)],
                        &panel.Pixels()[size_t(row) * size_t(panel.Width())], size_t(columns) * sizeof(uint32_t));
    }
}

bool AlertHost::TakeFrameChange()
{
    std::lock_guard lock(mMutex);
    return std::exchange(mFrameChanged, false);
}

}  // namespace platform
