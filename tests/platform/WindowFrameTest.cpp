#include <gtest/gtest.h>

#include <SDL.h>

#include <future>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/alert/AlertHost.h"
#include "platform/alert/AlertPanel.h"
#include "platform/present/WindowPresenter.h"
#include "platform/view/DesktopLook.h"
#include "platform/window/WindowFrame.h"

namespace {

using platform::AlertHost;
using platform::Rect;
using platform::WindowFrame;
using platform::WindowPresenter;

constexpr int kWidth = 64;
constexpr int kHeight = 40;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;

void put(WindowFrame& frame, int x, int y, uint32_t argb)
{
    frame.Pixels()[y * frame.Width() + x] = argb;
    frame.MarkChanged(x, y, 1, 1);
}

TEST(WindowFrame, FillPaintsOnlyWhatIsInTheFrameEdgesIncluded)
{
    struct Case {
        const char* name;
        Rect area;
        int left, top, right, bottom;  // painted, inclusive; left > right for none
    };
    const Case cases[] = {
        {"inside", Rect(3, 4, 10, 12), 3, 4, 10, 12},
        {"over the top-left corner", Rect(-5, -7, 2, 1), 0, 0, 2, 1},
        {"over the bottom-right corner", Rect(60, 30, 90, 70), 60, 30, kWidth - 1, kHeight - 1},
        {"the whole and more", Rect(-1, -1, 100, 100), 0, 0, kWidth - 1, kHeight - 1},
        {"wholly right of it", Rect(kWidth, 0, kWidth + 9, 9), 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowFrame frame(kWidth, kHeight);
        EXPECT_FALSE(frame.IsDirty());
        frame.Fill(c.area, kRed);
        EXPECT_EQ(frame.IsDirty(), c.left <= c.right);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                ASSERT_EQ(frame.Pixels()[y * kWidth + x], inside ? kRed : platform::look::kWindowGrey) << x << "," << y;
            }
    }
}

// A window at factor 1 on SDL's dummy driver, whose surface can take the
// frame in place.
class WindowFramePresented : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        WindowPresenter::SetStartPresentation(1, false);
        mPresenter = std::make_unique<WindowPresenter>(kWidth, kHeight);
        ASSERT_TRUE(mPresenter->Open("frame", 0, 0)) << SDL_GetError();
    }
    void TearDown() override
    {
        mPresenter.reset();
        WindowPresenter::SetStartPresentation(0, false);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // What the window shows at (x, y), as RGB.
    uint32_t shown(int x, int y) const
    {
        SDL_Surface* surface = SDL_GetWindowSurface(mPresenter->SdlWindow());
        return static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] & 0xFFFFFF;
    }
    // The frame is presented as the window's thread does, the lock being given up between the steps.
    bool present(WindowFrame& frame, const AlertHost& alerts)
    {
        const bool more = frame.Draw(*mPresenter, nullptr, alerts);
        if (more)
            frame.Show(*mPresenter);
        return more;
    }

    std::unique_ptr<WindowPresenter> mPresenter;
};

TEST_F(WindowFramePresented, WhatIsDrawnReachesTheScreenInPlaceOrComposedAsideAndStaysInTheFrame)
{
    WindowFrame frame(kWidth, kHeight);
    AlertHost noAlerts;
    AlertHost alerts;
    std::future<int32_t> answer = alerts.Add(
        std::make_unique<platform::AlertPanel>("t", "text", std::vector<std::string>{"OK"}, platform::kWidthAsUsual));

    put(frame, 5, 5, kRed);
    EXPECT_TRUE(frame.IsDirty());
    present(frame, noAlerts);
    EXPECT_FALSE(frame.IsDirty());
    EXPECT_EQ(shown(5, 5), kRed & 0xFFFFFF);
    EXPECT_EQ(shown(0, 0), platform::look::kWindowGrey & 0xFFFFFF);
    // Nothing changed: nothing to show.
    EXPECT_FALSE(frame.Draw(*mPresenter, nullptr, noAlerts));

    // Drawn where the frame now is, which may be the surface itself.
    put(frame, 6, 6, kGreen);
    present(frame, noAlerts);
    EXPECT_EQ(shown(6, 6), kGreen & 0xFFFFFF);

    // With an alert up the frame is composed aside: it leaves the surface
    // with everything drawn in it.
    put(frame, 7, 7, kBlue);
    EXPECT_TRUE(present(frame, alerts));
    for (auto [x, y, argb] : {std::tuple{5, 5, kRed}, {6, 6, kGreen}, {7, 7, kBlue}}) {
        EXPECT_EQ(frame.Pixels()[y * kWidth + x], argb) << x << "," << y;
        EXPECT_EQ(shown(x, y), argb & 0xFFFFFF) << x << "," << y;
    }

    // The alert gone, the frame goes on to the screen as before.
    alerts.CloseAll();
    EXPECT_EQ(answer.get(), -1);
    put(frame, 5, 5, kGreen);
    present(frame, alerts);
    EXPECT_EQ(shown(5, 5), kGreen & 0xFFFFFF);
    EXPECT_EQ(shown(7, 7), kBlue & 0xFFFFFF);
}

}  // namespace
