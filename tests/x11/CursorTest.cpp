// The pointer's shape on a real X server (tests/x11/with-x.sh), as the
// server itself has it: only a real display shows cursors.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/input/Cursor.h"
#include "platform/view/View.h"
#include "platform/window/Window.h"

using namespace std::chrono_literals;
using platform::Rect;

namespace {

constexpr const char* kTitle = "Zorpwack cursor test";

struct Shape {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> pixels;  // ARGB
    bool operator==(const Shape&) const = default;
};

// The cursor the server shows now.
Shape shownCursor(Display* display)
{
    Shape shape;
    if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
        // 32-bit pixels in Xlib's longs.
        shape = {image->width, image->height, image->xhot, image->yhot, {}};
        for (int i = 0; i < image->width * image->height; i++)
            shape.pixels.push_back(uint32_t(image->pixels[i]));
        XFree(image);
    }
    return shape;
}

std::string windowId()
{
    const std::string command = std::string("xdotool search --onlyvisible --name '^") + kTitle + "$' 2>/dev/null";
    for (int i = 0; i < 200; i++) {
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char line[64] = {};
            const bool found = std::fgets(line, sizeof line, pipe) != nullptr;
            pclose(pipe);
            if (found)
                return std::string(line, std::strcspn(line, "\n"));
        }
        std::this_thread::sleep_for(25ms);
    }
    return {};
}

// Moves the real pointer to window point (x, y) and waits for the shape to settle.
Shape pointAt(Display* display, const std::string& id, int x, int y, const Shape& unlike = {})
{
    const std::string command =
        "xdotool mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y) + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    Shape shape;
    for (int i = 0; i < 100; i++) {
        std::this_thread::sleep_for(20ms);
        shape = shownCursor(display);
        if (!(shape == unlike))
            break;
    }
    std::this_thread::sleep_for(100ms);  // and nothing changes after
    return shownCursor(display);
}

}  // namespace

// A view's cursor shows over that view only, magnified by the window's whole
// factor, its hot spot in the middle of the magnified pixel, and is made
// anew when the factor changes; elsewhere (another view, no view) the arrow.
TEST(Cursor, AViewsCursorShowsOverItAtTheWindowsFactorAndTheArrowElsewhere)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    int event = 0, error = 0;
    ASSERT_TRUE(XFixesQueryExtension(display, &event, &error));

    std::vector<uint32_t> pixels(7 * 5, 0xFFFF0000u);
    pixels[2 * 7 + 3] = 0xFFFFFFFFu;
    auto* window = new platform::Window(Rect(40, 40, 239, 159), kTitle);  // 200 x 120
    auto* a = new platform::View(Rect(0, 0, 99, 119), "A");
    a->SetViewCursor(std::make_shared<const platform::Cursor>(pixels, 7, 5, 3, 2));
    window->AddChild(a);
    window->AddChild(new platform::View(Rect(100, 0, 199, 99), "B"));  // below B, no view
    platform::Window::SetStartPresentation(2, false);
    window->Show();
    platform::Window::SetStartPresentation(0, false);
    ASSERT_FALSE(window->IsHidden());
    ASSERT_TRUE(window->Sync());
    ASSERT_EQ(window->ScaleFactor(), 2);
    const std::string id = windowId();
    ASSERT_FALSE(id.empty());

    const Shape arrow = pointAt(display, id, 300, 100);  // over B
    const Shape ours = pointAt(display, id, 100, 100, arrow);
    EXPECT_EQ(ours.width, 14);
    EXPECT_EQ(ours.height, 10);
    EXPECT_EQ(ours.hotX, 7);
    EXPECT_EQ(ours.hotY, 5);
    ASSERT_EQ(ours.pixels.size(), 140u);
    EXPECT_EQ(ours.pixels[5 * 14 + 7], 0xFFFFFFFFu);
    EXPECT_EQ(ours.pixels[4 * 14 + 6], 0xFFFFFFFFu);
    EXPECT_EQ(ours.pixels[3 * 14 + 7], 0xFFFF0000u);
    EXPECT_FALSE(arrow == ours);
    EXPECT_TRUE(pointAt(display, id, 300, 220, ours) == arrow) << "no view";
    EXPECT_TRUE(pointAt(display, id, 198, 100, arrow) == ours) << "A's last column";

    // Three times as large, without the pointer moving.
    window->SetScreenSize(600, 360);
    ASSERT_TRUE(window->Sync());
    ASSERT_EQ(window->ScaleFactor(), 3);
    Shape larger;
    for (int i = 0; i < 100 && larger.width != 21; i++) {
        std::this_thread::sleep_for(20ms);
        larger = shownCursor(display);
    }
    EXPECT_EQ(larger.width, 21);
    EXPECT_EQ(larger.height, 15);
    EXPECT_EQ(larger.hotX, 10);
    EXPECT_EQ(larger.hotY, 7);

    if (window->Lock())
        window->Quit();
    XCloseDisplay(display);
}
