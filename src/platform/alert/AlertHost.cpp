/*
 * Keeps each alert from the moment a thread asks for it until its promise is set, and gives open
 * alerts first pick of SDL events. An entry starts with `shown` null; OpenWaiting either fills it
 * in or answers the entry, and Take, Dismiss and CloseAll answer and remove what is left. An
 * entry's promise is set before it leaves mAlerts, so the waiting caller wakes with a value. The
 * public methods lock mMutex, which isn't recursive, so the private helpers rely on it being held
 * and must not call back into them.
 */
#include "platform/alert/AlertHost.h"

#include <SDL.h>

#include <algorithm>

#include "platform/alert/AlertLayout.h"
#include "platform/alert/AlertPanel.h"
#include "platform/app/Application.h"

namespace platform {

AlertHost::AlertHost() = default;

AlertHost::~AlertHost() = default;

std::future<int32_t> AlertHost::Add(std::unique_ptr<AlertPanel> panel)
{
    auto hosted = std::make_unique<Hosted>();
    hosted->panel = std::move(panel);
    // Taken before the entry is moved into the list, since `hosted` is null from then on.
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
    // Newer alerts are at the back, but the last may still be waiting: with A and B open and C
    // waiting, this gives B.
    for (auto it = mAlerts.rbegin(); it != mAlerts.rend(); ++it)
        if ((*it)->shown)
            return it->get();
    return nullptr;
}

AlertHost::List::iterator AlertHost::find(const Hosted* alert)
{
    return std::find_if(mAlerts.begin(), mAlerts.end(), [alert](auto& a) { return a.get() == alert; });
}

void AlertHost::OpenWaiting(WindowPresenter& parent, Rect area)
{
    const Application* application = Application::Current();
    const bool quitting = application && application->IsQuitting();

    std::lock_guard lock(mMutex);
    for (auto it = mAlerts.begin(); it != mAlerts.end();) {
        Hosted& alert = **it;
        if (alert.shown) {
            ++it;
            continue;
        }
        if (quitting) {
            alert.answer.set_value(AlertLayout::kEscapeButton);
            it = mAlerts.erase(it);
            continue;
        }
        alert.shown = show(*alert.panel, parent, area);
        if (alert.shown) {
            ++it;
            continue;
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
    // Asked before the switch, which swallows input by type without looking at whose window it was
    // for.
    if (takeShown(event, parent))
        return true;
    switch (event.type) {
    case SDL_KEYDOWN:
        // Typed into the window: Return and Escape answer the top alert.
        if (Hosted* top = topOpen(); top && !event.key.repeat) {
            const int32_t chosen = top->panel->AnswerForKey(event.key.keysym.sym);
            if (chosen >= 0)
                finish(find(top), chosen, parent);
        }
        // Swallowed even if the key answers nothing or the alerts are all still waiting to open.
        return true;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEWHEEL:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
        return true;
    default:
        // Releases (of a press the window had before the alert came), the
        // pointer leaving, the close box and the window's own events still
        // reach it.
        return false;
    }
}

void AlertHost::finish(List::iterator it, int32_t answer, WindowPresenter& parent)
{
    Hosted& alert = **it;
    // Read before the reset: an alert that was still waiting never had the keyboard, so its going
    // must not move the focus.
    const bool wasOpen = alert.shown != nullptr;
    alert.shown.reset();
    alert.answer.set_value(answer);
    mAlerts.erase(it);
    if (wasOpen)
        closed(parent);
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
    // Set under the lock that Add checks it with, so a panel is either answered in the loop below
    // or refused by Add.
    mClosed = true;
    for (auto& alert : mAlerts) {
        alert->shown.reset();
        alert->answer.set_value(-1);
    }
    mAlerts.clear();
}

}  // namespace platform
