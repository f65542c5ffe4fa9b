#include "platform/Alert.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

bool hasEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

Alert::Alert(const char* title, const char* text, const char* button0, const char* button1, const char* button2,
             button_width, alert_type type)
    : mTitle(title ? title : ""), mText(text ? text : ""), mType(type)
{
    for (const char* label : {button0, button1, button2})
        if (label)
            mButtons.emplace_back(label);
}

bool Alert::CanShow()
{
    // SDL's box needs a real display; under the dummy driver, or with none,
    // its helper fails or crashes, so it is never tried there.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || !*driver)
        return hasEnv("DISPLAY") || hasEnv("WAYLAND_DISPLAY");
    if (std::strcmp(driver, "x11") == 0)
        return hasEnv("DISPLAY");
    if (std::strcmp(driver, "wayland") == 0)
        return hasEnv("WAYLAND_DISPLAY");
    return false;
}

int32_t Alert::Go()
{
    int32_t chosen = 0;
    bool shown = false;
    if (CanShow()) {
        std::vector<SDL_MessageBoxButtonData> buttons;
        for (size_t i = 0; i < mButtons.size(); ++i) {
            Uint32 flags = 0;
            if (i + 1 == mButtons.size())
                flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
            if (i == 0)
                flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            buttons.push_back({flags, int(i), mButtons[i].c_str()});
        }
        Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
        if (mType == kWarningAlert)
            kind = SDL_MESSAGEBOX_WARNING;
        else if (mType == kStopAlert)
            kind = SDL_MESSAGEBOX_ERROR;
        SDL_MessageBoxData box{};
        box.flags = kind | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
        box.title = mTitle.c_str();
        box.message = mText.c_str();
        box.numbuttons = int(buttons.size());
        box.buttons = buttons.data();
        int button = -1;
        if (SDL_ShowMessageBox(&box, &button) == 0) {
            shown = true;
            chosen = button < 0 ? 0 : button;
        }
    }
    if (!shown)
        std::fprintf(stderr, "%s\n%s\n", mTitle.c_str(), mText.c_str());
    delete this;
    return chosen;
}

}  // namespace platform
