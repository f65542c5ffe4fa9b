/*
 * Covers when an alert may open a window, what it does when it can't, and how its panel turns
 * input into a choice. CanShow is driven purely through environment variables, which the tests set
 * before calling it. The panel is tested without an event loop: SDL events are built by hand and
 * passed to HandleEvent, which returns the index of the chosen button or -1 when nothing is chosen
 * yet.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL.h>

#include <vector>

#include "platform/alert/Alert.h"
#include "platform/alert/AlertPanel.h"

TEST(Alert, WithoutARealDisplayItReportsOnStandardErrorAndReturnsAtOnce)
{
    // Not restored at the end, so later tests in the same process start with the dummy driver.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_FALSE(platform::Alert::CanShow());
    testing::internal::CaptureStderr();
    auto* alert = new platform::Alert("Zorpwack Error", "Unhandled Exception thrown", "   OK   ");
    EXPECT_EQ(alert->Go(), 0);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Zorpwack Error"), std::string::npos);
    EXPECT_NE(said.find("Unhandled Exception thrown"), std::string::npos);
}

TEST(Alert, OnlyARealVideoDriverWithItsDisplayCanShowTheBox)
{
    struct Case {
        const char* driver;
        const char* display;
        bool shows;
    };
    const Case cases[] = {
        {"dummy", ":99", false},  // SDL's box helper crashes there
        {"offscreen", ":99", false},
        {"x11", "", false},
        {"x11", ":99", true},
        {"", ":99", true},
        {"", "", false},
    };
    // Copied into strings because a later setenv may invalidate the pointers getenv returned. An
    // unset variable is saved as an empty string.
    std::string savedDriver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    std::string savedDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    std::string savedWayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    // Removed so that only the driver and DISPLAY vary between the cases.
    unsetenv("WAYLAND_DISPLAY");
    for (const Case& c : cases) {
        setenv("SDL_VIDEODRIVER", c.driver, 1);
        setenv("DISPLAY", c.display, 1);
        EXPECT_EQ(platform::Alert::CanShow(), c.shows) << "driver '" << c.driver << "' display '" << c.display << "'";
    }
    setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
    setenv("DISPLAY", savedDisplay.c_str(), 1);
    if (!savedWayland.empty())
        setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

// The alert's own window, driven with events as its thread would be.
TEST(AlertPanel, ReturnPressesTheDefaultEscapeTheFirstAndTheMouseTheButtonUnderIt)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    // The inner block makes sure the panel is destroyed before the window it was opened on and
    // before SDL's video part shuts down.
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        platform::AlertPanel panel("Zorpwack", "Three ways out", {"Cancel", "Maybe", "OK"},
                                   platform::kWidthAsUsual);
        ASSERT_TRUE(panel.Open(window, 2, 1, 0, 0));
        EXPECT_STREQ(SDL_GetWindowTitle(window), "Zorpwack");
        auto keyDown = [&](SDL_Keycode key) {
            // Zero-initialised, so fields not set below hold no stray values. The window id must
            // be the panel's own, since keys for another window are ignored.
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.windowID = panel.WindowId();
            e.key.keysym.sym = key;
            return panel.HandleEvent(e);
        };
        auto button = [&](int x, int y, bool down) {
            SDL_Event e{};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = panel.WindowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            return panel.HandleEvent(e);
        };
        // Buttons count from 0, so 2 is "OK", the last and default one, and Escape gives 0,
        // "Cancel".
        EXPECT_EQ(keyDown(SDLK_RETURN), 2);
        EXPECT_EQ(keyDown(SDLK_KP_ENTER), 2);
        EXPECT_EQ(keyDown(SDLK_ESCAPE), 0);
        EXPECT_EQ(keyDown(SDLK_a), -1);

        // At factor 2 the buttons are 48 pixels high, 24 above the bottom; find them by walking along a row.
        int width = 0, height = 0;
        SDL_GetWindowSize(SDL_GetWindowFromID(panel.WindowId()), &width, &height);
        // The buttons span height - 72 to height - 24, so height - 48 runs through their middle.
        const int y = height - 24 - 24;
        std::vector<int> seen;
        // A press alone chooses nothing; the release at the same spot does. Gaps give -1 and
        // repeats of the last index are skipped, so the list ends as 0, 1, 2 only if the buttons
        // come in that order from left to right.
        for (int x = 0; x < width; x += 4) {
            EXPECT_EQ(button(x, y, true), -1);
            const int chosen = button(x, y, false);
            if (chosen >= 0 && (seen.empty() || seen.back() != chosen))
                seen.push_back(chosen);
        }
        EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
        // Pressed on one button, released on another: nothing.
        EXPECT_EQ(button(width - 30, y, true), -1);
        EXPECT_EQ(button(5, y, false), -1);

        SDL_Event other{};
        other.type = SDL_KEYDOWN;
        other.key.windowID = panel.WindowId() + 1;
        other.key.keysym.sym = SDLK_RETURN;
        EXPECT_EQ(panel.HandleEvent(other), -1) << "another window's key";
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
