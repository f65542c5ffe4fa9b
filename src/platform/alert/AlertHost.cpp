#include "platform/alert/AlertHost.h"

#include <SDL.h>

#include <algorithm>

#include "platform/alert/AlertLayout.h"
#include "platform/alert/AlertPanel.h"
#include "platform/app/Application.h"
#include "platform/present/WindowPresenter.h"

namespace platform {

struct AlertHost::Hosted {
    std::unique_ptr<AlertPanel> panel;
    std::promise<int32_t> answer;
    SDL_Window* window = nullptr;  // while open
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
        if ((*it)->window)
            return it->get();
    return nullptr;
}

void AlertHost::OpenWaiting(WindowPresenter& parent, Rect area)
{
    const Application* application = Application::Current();
    const bool quitting = application && application->IsQuitting();
    int x = 0, y = 0;
    parent.ToScreen(int(area.left + area.right + 1) / 2, int(area.top + area.bottom + 1) / 2, x, y);

    std::lock_guard lock(mMutex);
    for (auto it = mAlerts.begin(); it != mAlerts.end();) {
        Hosted& alert = **it;
        if (alert.window) {
            ++it;
            continue;
        }
        if (quitting) {
            alert.answer.set_value(AlertLayout::kEscapeButton);
            it = mAlerts.erase(it);
            continue;
        }
        SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window) {
            SDL_SetWindowModalFor(window, parent.SdlWindow());
            if (alert.panel->Open(window, parent.Factor(), parent.PixelsPerPoint(), x, y)) {
                alert.window = window;
                ++it;
                continue;
            }
            SDL_DestroyWindow(window);
        }
        alert.answer.set_value(-1);
        it = mAlerts.erase(it);
    }
}

bool AlertHost::Take(const SDL_Event& event, WindowPresenter& parent)
{
    std::lock_guard lock(mMutex);
    if (mAlerts.empty())
        return false;
    // An alert's own window: its buttons, keys and close box.
    for (auto it = mAlerts.begin(); it != mAlerts.end(); ++it) {
        Hosted& alert = **it;
        if (!alert.window || !alert.panel->Owns(event))
            continue;
        const int32_t chosen = alert.panel->HandleEvent(event);
        if (chosen >= 0)
            finish(it, chosen, parent);
        return true;
    }
    switch (event.type) {
    case SDL_KEYDOWN:
        // Typed into the window: Return and Escape answer the top alert.
        if (Hosted* top = topOpen(); top && !event.key.repeat) {
            const int32_t chosen = top->panel->AnswerForKey(event.key.keysym.sym);
            if (chosen >= 0) {
                auto it = std::find_if(mAlerts.begin(), mAlerts.end(), [top](auto& a) { return a.get() == top; });
                finish(it, chosen, parent);
            }
        }
        return true;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEWHEEL:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
        return true;
    default:
        // Releases, the pointer leaving, the close box and the window's
        // own events still reach it.
        return false;
    }
}

void AlertHost::finish(List::iterator it, int32_t answer, WindowPresenter& parent)
{
    Hosted& alert = **it;
    SDL_DestroyWindow(alert.window);
    alert.answer.set_value(answer);
    mAlerts.erase(it);
    if (Hosted* top = topOpen()) {
        SDL_RaiseWindow(top->window);
        SDL_SetWindowInputFocus(top->window);
    } else {
        parent.TakeFocus();
    }
}

void AlertHost::Dismiss(WindowPresenter& parent)
{
    std::lock_guard lock(mMutex);
    while (!mAlerts.empty()) {
        auto last = std::prev(mAlerts.end());
        if ((*last)->window) {
            finish(last, AlertLayout::kEscapeButton, parent);
        } else {
            (*last)->answer.set_value(AlertLayout::kEscapeButton);
            mAlerts.erase(last);
        }
    }
}

void AlertHost::CloseAll()
{
    std::lock_guard lock(mMutex);
    mClosed = true;
    for (auto& alert : mAlerts) {
        if (alert->window)
            SDL_DestroyWindow(alert->window);
        alert->answer.set_value(-1);
    }
    mAlerts.clear();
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
