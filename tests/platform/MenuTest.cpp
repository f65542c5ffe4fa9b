/*
 * Drives a window's menu with made-up clicks and key presses, then checks the messages that reach
 * the application and the pixels that show. MenuWindow sets up the window, its bar, one menu and a
 * click-counting view underneath. After feeding input a test calls Sync before it looks at any
 * result. Messages are collected with posted, while an open or closed drop-down is told apart by
 * counting dark pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SdlInput.h"
#include "platform/app/Application.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuBar.h"
#include "platform/menu/MenuItem.h"
#include "platform/view/View.h"
#include "platform/window/Window.h"

using platform::FourCC;
using platform::Message;
using platform::Rect;

namespace {

constexpr uint32_t kSave = FourCC("save");
constexpr uint32_t kLocked = FourCC("lock");

// Counts the clicks that reach it.
class ClickView : public platform::View {
public:
    using View::View;
    void MouseDown(platform::Point) override { ++clicks; }
    // Read by the tests only after Sync, when the clicks fed before it have been handled.
    int clicks = 0;
};

// The items keep the application as their target, so a test declares app first and it outlives
// this object. The destructor only tells the window to quit; nothing here deletes the bar, the
// items or the view.
struct MenuWindow {
    explicit MenuWindow(platform::Application& app)
    {
        // Right and bottom edges are inclusive: 0 to 299 makes a frame 300 pixels wide, the row
        // length darkPixels counts on. Likewise the bar fills rows 0 to 18 and the view below
        // starts at 19.
        window = new platform::Window(Rect(0, 0, 299, 199), "menus");
        bar = new platform::MenuBar(Rect(0, 0, 299, 18), "MainMenuBar");
        auto* menu = new platform::Menu("Game");
        about = new platform::MenuItem("About\u2026", new Message(platform::kAboutRequested));
        save = new platform::MenuItem("Save", new Message(kSave), 'S');
        locked = new platform::MenuItem("Locked", new Message(kLocked), 'L');
        for (auto* item : {about, save, locked})
            item->SetTarget(&app);
        // Starts disabled so that the tests can show its shortcut and its row doing nothing.
        locked->SetEnabled(false);
        menu->AddItem(about);
        menu->AddSeparatorItem();
        menu->AddItem(save);
        menu->AddItem(locked);
        bar->AddItem(menu);
        window->AddChild(bar);
        below = new ClickView(Rect(0, 19, 299, 199), "below");
        window->AddChild(below);
        platform::Window::SetStartPresentation(1, false);  // input comes in frame pixels
        window->Show();
    }
    ~MenuWindow() { window->Quit(); }

    std::vector<uint32_t> frame()
    {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        window->CopyFrame(pixels, w, h);
        return pixels;
    }
    // Dark pixels in a box of the frame: text, marks, borders.
    int darkPixels(int left, int top, int right, int bottom)
    {
        // The box includes its right and bottom edges and must lie inside the frame, as nothing
        // checks it. Only the lowest byte of a pixel is looked at, so black counts as dark and
        // white does not. The 300 must follow the window's width.
        std::vector<uint32_t> pixels = frame();
        int dark = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                dark += (pixels[size_t(y * 300 + x)] & 0xFF) < 0x60;
        return dark;
    }

    platform::Window* window;
    platform::MenuBar* bar;
    platform::MenuItem* about;
    platform::MenuItem* save;
    platform::MenuItem* locked;
    ClickView* below;
};

// Empties the queue as it reads, so the next call sees only what was posted since this one.
std::vector<uint32_t> posted(platform::Application& app)
{
    std::vector<uint32_t> codes;
    while (auto message = app.TakeMessage(0))
        codes.push_back(message->what);
    return codes;
}

// Rows of the drop-down: the bar is 19 high, items 19, separators 9.
constexpr int kAboutY = 29, kSaveY = 57, kLockedY = 76;

}  // namespace

TEST(Menu, ShortcutsPostTheItemsMessageToItsTarget)
{
    platform::Application app("application/x-vnd.zorpwack-test");
    MenuWindow w(app);
    struct Case {
        SDL_Keycode key;
        uint16_t mod;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {SDLK_s, KMOD_LCTRL, {kSave}},
        {SDLK_s, KMOD_RCTRL, {kSave}},
        {SDLK_l, KMOD_LCTRL, {}},  // disabled
        {SDLK_q, KMOD_LCTRL, {}},  // nobody has it
        {SDLK_s, KMOD_NONE, {}},   // typing, not a shortcut
    };
    for (const Case& c : cases) {
        sdlinput::key(*w.window, c.key, c.mod);
        ASSERT_TRUE(w.window->Sync());
        EXPECT_EQ(posted(app), c.expected) << "key " << c.key << " mod " << c.mod;
    }
    // The same key press gave nothing in the loop above, so this shows that enabling an item after
    // its menu is built and shown takes effect.
    w.locked->SetEnabled(true);
    sdlinput::key(*w.window, SDLK_l, KMOD_LCTRL);
    ASSERT_TRUE(w.window->Sync());
    EXPECT_EQ(posted(app), std::vector<uint32_t>{kLocked});
}

TEST(Menu, ClickingTheTitleOpensTheDropDownAndAnEnabledItemIsChosen)
{
    platform::Application app("application/x-vnd.zorpwack-test");
    MenuWindow w(app);
    ASSERT_TRUE(w.window->Sync());
    // The count with the menu closed. Later checks want exactly this number back, so a leftover
    // piece of the drop-down would fail them.
    int closed = w.darkPixels(0, 20, 120, 100);

    sdlinput::click(*w.window, 10, 9);
    ASSERT_TRUE(w.window->Sync());
    EXPECT_GT(w.darkPixels(0, 20, 120, 100), closed + 50) << "the drop-down shows";

    // A disabled item and the separator do nothing and leave the menu down.
    sdlinput::click(*w.window, 30, kLockedY);
    // Row 43 is the middle of the separator: the about item takes rows 20 to 38, the separator 39
    // to 47, and Save starts at 48 with its middle at 57.
    sdlinput::click(*w.window, 30, 43);
    ASSERT_TRUE(w.window->Sync());
    EXPECT_TRUE(posted(app).empty());
    EXPECT_GT(w.darkPixels(0, 20, 120, 100), closed + 50);

    sdlinput::click(*w.window, 30, kSaveY);
    ASSERT_TRUE(w.window->Sync());
    EXPECT_EQ(posted(app), std::vector<uint32_t>{kSave});
    EXPECT_EQ(w.darkPixels(0, 20, 120, 100), closed) << "the drop-down is gone";

    // Open again, then a click elsewhere only closes it.
    sdlinput::click(*w.window, 10, 9);
    // Over the view below and well clear of the drop-down, so the view would count this click if
    // the menu let it through.
    sdlinput::click(*w.window, 250, 150);
    ASSERT_TRUE(w.window->Sync());
    EXPECT_EQ(w.darkPixels(0, 20, 120, 100), closed);
    EXPECT_EQ(w.below->clicks, 0) << "the click that closes a menu goes nowhere else";
    // The same spot again with the menu closed: now the click must arrive, which proves that the
    // earlier zero was the menu's doing.
    sdlinput::click(*w.window, 250, 150);
    ASSERT_TRUE(w.window->Sync());
    EXPECT_EQ(w.below->clicks, 1);

    // Escape closes it too; the about item posts its own code.
    sdlinput::click(*w.window, 10, 9);
    sdlinput::key(*w.window, SDLK_ESCAPE);
    ASSERT_TRUE(w.window->Sync());
    EXPECT_EQ(w.darkPixels(0, 20, 120, 100), closed);
    sdlinput::click(*w.window, 10, 9);
    sdlinput::click(*w.window, 30, kAboutY);
    ASSERT_TRUE(w.window->Sync());
    // The queue was last emptied after Save was chosen, so a single code here also shows that
    // neither the click elsewhere nor Escape posted anything.
    EXPECT_EQ(posted(app), std::vector<uint32_t>{platform::kAboutRequested});
}

TEST(Menu, MarkedItemsShowACheckMark)
{
    platform::Application app("application/x-vnd.zorpwack-test");
    MenuWindow w(app);
    sdlinput::click(*w.window, 10, 9);
    ASSERT_TRUE(w.window->Sync());
    // The box is the left margin of the Save row, 16 pixels wide and 17 high, where the mark is
    // expected.
    int unmarked = w.darkPixels(2, kSaveY - 8, 17, kSaveY + 8);
    w.save->SetMarked(true);
    // No Sync comes between marking and counting, so the mark must be in the very next frame
    // copied, with the menu still open.
    EXPECT_GT(w.darkPixels(2, kSaveY - 8, 17, kSaveY + 8), unmarked + 5);
}

TEST(Menu, ShortcutLabelsNameTheCommandKey)
{
    EXPECT_EQ(platform::MenuItem("Quit", nullptr, 'Q').ShortcutLabel(), "Ctrl+Q");
    // A lower-case key is shown as a capital, and Shift is named only when asked for as a
    // modifier, as in the next case.
    EXPECT_EQ(platform::MenuItem("Save", nullptr, 's').ShortcutLabel(), "Ctrl+S");
    EXPECT_EQ(platform::MenuItem("All", nullptr, 'A', platform::kShiftKey).ShortcutLabel(), "Ctrl+Shift+A");
    EXPECT_EQ(platform::MenuItem("About", nullptr).ShortcutLabel(), "");
}
