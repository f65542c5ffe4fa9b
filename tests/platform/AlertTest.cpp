#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Alert.h"

TEST(Alert, WithoutARealDisplayItReportsOnStandardErrorAndReturnsAtOnce)
{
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
    std::string savedDriver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    std::string savedDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    std::string savedWayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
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
