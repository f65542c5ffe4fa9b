/*
 * Decides whether a message box can be shown, and shows it either through a window's thread or on
 * the calling thread. Go tries showOverWindow first and falls back to showAlone; both report
 * success only when a button was really chosen. If neither succeeds, the text goes to standard
 * error and the answer is 0.
 */
#include "platform/Alert.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>

#include "platform/AlertPanel.h"
#include "platform/Application.h"
#include "platform/Sdl.h"
#include "platform/Window.h"

namespace platform {
namespace {

bool hasEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

Alert::Alert(const char* title, const char* text, const char* button0, const char* button1, const char* button2,
             button_width width, alert_type)
    : mTitle(title ? title : ""), mText(text ? text : ""), mWidth(width)
{
    // Null labels are skipped and later ones move up: with button1 null, button2 is answered as
    // index 1.
    for (const char* label : {button0, button1, button2})
        if (label)
            mButtons.emplace_back(label);
}

bool Alert::CanShow()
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

std::unique_ptr<AlertPanel> Alert::makePanel() const
{
    return std::make_unique<AlertPanel>(mTitle, mText, mButtons, mWidth);
}

bool Alert::showOverWindow(int32_t& chosen) const
{
    // The first shown window's thread makes every SDL video call, so it
    // shows the alert too; this thread only waits for the answer.
    for (Window* window : Application::Windows()) {
        // A window's own thread can't wait here for an answer that it would have to produce
        // itself.
        if (window->IsHidden() || window->IsWindowThread() || !Application::lockIfRegistered(window))
            continue;
        std::future<int32_t> answer = window->showAlert(makePanel());
        // The lock must be released before the wait, because the window's thread takes it to open
        // the alert.
        window->Unlock();
        chosen = answer.get();
        return chosen >= 0;
    }
    return false;
}

bool Alert::showAlone(int32_t& chosen) const
{
    // No window runs SDL's events: this thread brings video up for the alert.
    if (!sdlInitSubSystem(SDL_INIT_VIDEO))
        return false;
    bool shown = false;
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL has picked its driver by now, so its actual choice is checked for a screen.
    if (driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0) {
        std::unique_ptr<AlertPanel> panel = makePanel();
        if (panel->Open(nullptr, 1, 1, 0, 0)) {
            SDL_Event event;
            int32_t answer = -1;
            // A failing SDL_WaitEvent ends the loop with -1, which counts as not shown.
            while (answer < 0 && SDL_WaitEvent(&event))
                answer = panel->HandleEvent(event);
            shown = answer >= 0;
            chosen = answer;
        }
    }
    sdlQuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}

int32_t Alert::Go()
{
    int32_t chosen = 0;
    const bool shown = CanShow() && (showOverWindow(chosen) || showAlone(chosen));
    if (!shown) {
        chosen = 0;
        std::fprintf(stderr, "%s\n%s\n", mTitle.c_str(), mText.c_str());
    }
    delete this;
    return chosen;
}

}  // namespace platform
