/*
 * Puts a message on screen and blocks the caller until a button index comes back. Go first tries
 * the application's windows: a shown one gets the panel, and the answer returns through a future.
 * With no shown window, the calling thread starts SDL video and pumps events itself. If neither
 * way shows the alert, Go prints it and answers with the Escape button.
 */
#include "platform/alert/Alert.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>

#include "platform/alert/AlertLayout.h"
#include "platform/alert/AlertPanel.h"
#include "platform/app/Application.h"
#include "platform/present/Display.h"
#include "platform/sdl/Sdl.h"
#include "platform/window/Window.h"
#include "platform/window/WindowLocker.h"

namespace platform {
namespace {

bool quitting()
{
    const Application* application = Application::Current();
    return application && application->IsQuitting();
}

}  // namespace

Alert::Alert(const char* title, const char* text, const char* button0, const char* button1, const char* button2,
             button_width width, alert_type)
    : mTitle(title ? title : ""), mText(text ? text : ""), mWidth(width)
{
    // Null labels are skipped and later ones move up: with button1 null, button2 gets index 1.
    for (const char* label : {button0, button1, button2})
        if (label)
            mButtons.emplace_back(label);
}

bool Alert::CanShow()
{
    return Display::CanShowAlerts();
}

std::unique_ptr<AlertPanel> Alert::makePanel() const
{
    return std::make_unique<AlertPanel>(mTitle, mText, mButtons, mWidth);
}

Alert::Shown Alert::showOverWindow(int32_t& chosen) const
{
    // The first shown window's thread makes every SDL video call, so it
    // shows the alert too; this thread only waits for the answer.
    for (Window* window : Application::Windows()) {
        bool heldAlready = false;
        if (!Application::lockIfRegistered(window, &heldAlready))
            continue;
        std::future<int32_t> answer;
        {
            // Adopts the lock lockIfRegistered took, so the continue and return below release it
            // too.
            WindowLocker lock(*window, std::adopt_lock);
            if (window->IsHidden())
                continue;
            if (heldAlready || window->IsWindowThread()) {
                // Waiting here would keep the window from drawing the alert.
                std::fprintf(stderr, "zorpwack: alert \"%s\": not shown, asked for by a thread that holds its window\n",
                             mTitle.c_str());
                return Shown::No;
            }
            answer = window->showAlert(makePanel());
        }
        // Waits only after the block above has given up the lock; a negative answer means the
        // alert was not shown.
        chosen = answer.get();
        return chosen >= 0 ? Shown::Yes : Shown::No;
    }
    return Shown::NoWindow;
}

bool Alert::showAlone(int32_t& chosen) const
{
    // No window runs SDL's events: this thread brings video up for the alert.
    if (!sdlInitSubSystem(SDL_INIT_VIDEO))
        return false;
    bool shown = false;
    const char* driver = SDL_GetCurrentVideoDriver();
    SDL_Rect screen{0, 0, 0, 0};
    SDL_GetDisplayBounds(0, &screen);
    SDL_Window* window = nullptr;
    if (driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0)
        window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window) {
        std::unique_ptr<AlertPanel> panel = makePanel();
        // The hidden 1 x 1 window stands in for a parent, and the point is the middle of display
        // 0: 960, 540 for 1920 x 1080 at the origin.
        if (panel->Open(window, 1, 1, screen.x + screen.w / 2, screen.y + screen.h / 2)) {
            SDL_Event event;
            int32_t answer = -1;
            while (answer < 0) {
                if (quitting()) {
                    answer = AlertLayout::kEscapeButton;
                } else if (SDL_WaitEventTimeout(&event, 100) && panel->Owns(event)) {
                    answer = panel->HandleEvent(event);
                }
            }
            shown = true;
            chosen = answer;
        }
        // The panel goes before the window it was opened with, and both go before video is shut
        // down.
        panel.reset();
        SDL_DestroyWindow(window);
    }
    sdlQuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}

int32_t Alert::Go()
{
    int32_t chosen = AlertLayout::kEscapeButton;
    bool shown = false;
    if (!quitting() && CanShow()) {
        switch (showOverWindow(chosen)) {
        case Shown::Yes:
            shown = true;
            break;
        case Shown::No:
            break;
        case Shown::NoWindow:
            shown = showAlone(chosen);
            break;
        }
    }
    if (!shown) {
        // Needed because showOverWindow may have left a negative answer in chosen.
        chosen = AlertLayout::kEscapeButton;
        std::fprintf(stderr, "%s\n%s\n", mTitle.c_str(), mText.c_str());
    }
    // The alert must come from new and not be touched after Go; chosen is a local, so it outlives
    // the object.
    delete this;
    return chosen;
}

}  // namespace platform
