/*
 * Lays out and draws a row of menu titles with one drop-down, and runs the items picked by pointer
 * or shortcut. mOpen holds the index of the open menu, or -1, and the drop-down's geometry is
 * worked out from it afresh on each call, so nothing has to be kept in step when items change.
 * text() renders a label once into mTexts; measuring, and painting the drop-down, just look there.
 * A press on a title opens its menu, trackMoved and trackButton then follow the pointer, and
 * composeOverlay paints the drop-down into the pixels it is handed.
 */
#include "platform/menu/MenuBar.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/view/DesktopLook.h"
#include "platform/view/Font.h"
#include "platform/window/Window.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowLocker.h"

namespace platform {
namespace {

using namespace look;

constexpr int kTitlePadding = 9;
constexpr int kItemHeight = 19;
constexpr int kSeparatorHeight = 9;
constexpr int kMarkColumn = 20;
constexpr int kShortcutGap = 28;
constexpr int kRightPadding = 12;
constexpr int kMinDropWidth = 110;
constexpr const char* kCheckMark = "\u2713";

// Both corners are included and clipped to the buffer. A rectangle wholly outside ends with left
// past right or top past bottom, so the loops draw nothing. `stride` counts pixels, not bytes.
void fillRect(uint32_t* pixels, int stride, int width, int height, int left, int top, int right, int bottom,
              uint32_t argb)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width - 1);
    bottom = std::min(bottom, height - 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            pixels[y * stride + x] = argb;
}

}  // namespace

MenuBar::MenuBar(Rect frame, const char* name) : View(frame, name)
{
    SetViewColor({0xDB, 0xDB, 0xDB, 255});
}

MenuBar::~MenuBar() = default;

bool MenuBar::AddItem(Menu* menu)
{
    if (!menu)
        return false;
    {
        WindowLocker lock{Window()};
        mMenus.emplace_back(menu);
    }
    Invalidate();
    return true;
}

Menu* MenuBar::SubmenuAt(int32_t index) const
{
    return index >= 0 && index < CountItems() ? mMenus[size_t(index)].get() : nullptr;
}

MenuItem* MenuBar::shortcutItem(char key, uint32_t modifiers) const
{
    // toupper is undefined for negative values, which a plain char can hold, hence the cast.
    auto upper = [](char c) { return char(std::toupper(static_cast<unsigned char>(c))); };
    for (const auto& menu : mMenus)
        for (int32_t i = 0; i < menu->CountItems(); ++i) {
            MenuItem* item = menu->ItemAt(i);
            // Shift has to match exactly and other modifiers are ignored: Ctrl+Shift+S doesn't run
            // an item on Ctrl+S. A disabled item is passed over, so a later one with the same key
            // can still be found.
            if (item->Shortcut() && upper(item->Shortcut()) == upper(key) &&
                (item->Modifiers() & kShiftKey) == (modifiers & kShiftKey) && item->IsEnabled())
                return item;
        }
    return nullptr;
}

bool MenuBar::InvokeShortcut(char key, uint32_t modifiers)
{
    MenuItem* item = shortcutItem(key, modifiers);
    if (item)
        invoke(item);
    return item != nullptr;
}

bool MenuBar::InvokeQuitShortcut(char key, uint32_t modifiers)
{
    // Just the first enabled match counts. If it carries another message the answer is false, even
    // when a later quit item has the same key.
    MenuItem* item = shortcutItem(key, modifiers);
    if (!item || !item->GetMessage() || item->GetMessage()->what != kQuitRequested)
        return false;
    invoke(item);
    return true;
}

void MenuBar::invoke(MenuItem* item)
{
    if (!item->Invoke())
        return;
    // Without a target the window itself takes the message.
    if (!item->Target() && item->GetMessage()) {
        Message copy = *item->GetMessage();
        dispatchToWindow(copy);
    }
}

// ---- geometry ----

int MenuBar::textWidth(const std::string& label) const
{
    if (const TextImage* image = cachedText(label))
        return image->width;
    // Not rendered yet: an estimate of 7 pixels a byte, so "File" counts as 28. Positions can
    // shift once the real image is there.
    return int(label.size()) * 7;
}

Rect MenuBar::titleRect(int index) const
{
    // Titles stand side by side, each its text plus 9 pixels on either side. Texts 30 and 40 wide
    // on a bar starting at 0 cover 0 to 47 and 48 to 105.
    Rect frame = mFrame;
    float x = frame.left;
    for (int i = 0; i < index; ++i)
        x += float(textWidth(mMenus[size_t(i)]->Title()) + 2 * kTitlePadding);
    float width = float(textWidth(mMenus[size_t(index)]->Title()) + 2 * kTitlePadding);
    return Rect(x, frame.top, x + width - 1, frame.bottom);
}

int MenuBar::titleAt(Point p) const
{
    for (int i = 0; i < CountItems(); ++i)
        if (titleRect(i).Contains(p))
            return i;
    return -1;
}

// Needs an open menu, as mOpen indexes mMenus. With the bar's bottom at 18, rows start at 20, and
// after an item and a separator the next is at 20 + 19 + 9 = 48. An `index` equal to the item
// count gives the row just past the last item.
int MenuBar::itemTop(int index) const
{
    const Menu& menu = *mMenus[size_t(mOpen)];
    int y = int(mFrame.bottom) + 2;
    for (int i = 0; i < index; ++i)
        y += menu.ItemAt(i)->IsSeparator() ? kSeparatorHeight : kItemHeight;
    return y;
}

Rect MenuBar::dropRect() const
{
    const Menu& menu = *mMenus[size_t(mOpen)];
    int labels = 0, shortcuts = 0;
    for (int32_t i = 0; i < menu.CountItems(); ++i) {
        MenuItem* item = menu.ItemAt(i);
        if (item->IsSeparator())
            continue;
        labels = std::max(labels, textWidth(item->Label()));
        shortcuts = std::max(shortcuts, textWidth(item->ShortcutLabel()));
    }
    // Labels 60 wide and shortcuts 40 wide give 20 + 60 + 28 + 40 + 12 = 160. Without shortcuts
    // the gap goes too, and the 92 left is raised to 110.
    int width = std::max(kMinDropWidth, kMarkColumn + labels + (shortcuts ? kShortcutGap + shortcuts : 0) +
                                            kRightPadding);
    Rect title = titleRect(mOpen);
    float top = mFrame.bottom + 1;
    // The extra pixel leaves `width` pixels between the left and right border lines. The bottom
    // border takes the row just past the last item.
    return Rect(title.left, top, title.left + float(width) + 1, float(itemTop(menu.CountItems())));
}

int MenuBar::itemAt(Point p) const
{
    if (!isTracking() || !dropRect().Contains(p))
        return -1;
    const Menu& menu = *mMenus[size_t(mOpen)];
    for (int32_t i = 0; i < menu.CountItems(); ++i) {
        MenuItem* item = menu.ItemAt(i);
        int top = itemTop(i);
        int bottom = top + (item->IsSeparator() ? kSeparatorHeight : kItemHeight) - 1;
        // Separators and disabled items give -1, the same as no item, so they are neither
        // highlighted nor run.
        if (p.y >= float(top) && p.y <= float(bottom))
            return item->IsSeparator() || !item->IsEnabled() ? -1 : i;
    }
    return -1;
}

// ---- text ----

const TextImage* MenuBar::cachedText(const std::string& label) const
{
    auto it = mTexts.find(label);
    return it == mTexts.end() ? nullptr : it->second.get();
}

const TextImage* MenuBar::text(const std::string& label)
{
    if (const TextImage* image = cachedText(label))
        return image;
    class Window* window = Window();
    // Rendering has to happen on the window's thread unless the window is hidden. Otherwise the
    // caller gets null and widths stay estimates.
    if (!window || !(window->IsWindowThread() || window->IsHidden()) || !mWindowFrame->TextFont())
        return nullptr;
    auto image = std::make_unique<TextImage>(mWindowFrame->TextFont()->render(label));
    // The map holds the image through a unique_ptr, so the pointer stays good as more labels are
    // added.
    return mTexts.emplace(label, std::move(image)).first->second.get();
}

// ---- drawing ----

void MenuBar::Draw(Rect)
{
    class Window* window = Window();
    if (!window)
        return;
    if (!window->IsWindowThread() && !window->IsHidden()) {
        Invalidate();  // text is made on the window's thread once it runs
        return;
    }
    WindowLocker lock(*window);
    if (!lock)
        return;
    // All titles are rendered before any is placed, because titleRect adds up the widths of those
    // to its left; an estimate among them would put the rest out of place.
    for (const auto& menu : mMenus)
        text(menu->Title());
    uint32_t* pixels = mWindowFrame->Pixels();
    int w = mWindowFrame->Width(), h = mWindowFrame->Height();
    int left = int(mFrame.left), top = int(mFrame.top), right = int(mFrame.right), bottom = int(mFrame.bottom);
    fillRect(pixels, w, w, h, left, top, right, bottom, kBarColor);
    fillRect(pixels, w, w, h, left, top, right, top, kLight);
    fillRect(pixels, w, w, h, left, top, left, bottom, kLight);
    fillRect(pixels, w, w, h, left, bottom, right, bottom, kShadow);
    for (int i = 0; i < CountItems(); ++i) {
        Rect r = titleRect(i);
        if (i == mOpen)
            fillRect(pixels, w, w, h, int(r.left), top + 1, int(r.right), bottom - 1, kHighlight);
        if (const TextImage* image = cachedText(mMenus[size_t(i)]->Title()))
            blendText(pixels, w, *image, int(r.left) + kTitlePadding, top + (bottom - top + 1 - image->height) / 2,
                      kTextColor, left, top, std::min(right, w - 1), std::min(bottom, h - 1));
    }
    mWindowFrame->MarkAllChanged();
}

void MenuBar::composeOverlay(uint32_t* pixels, int w, int h) const
{
    if (!isTracking())
        return;
    const Menu& menu = *mMenus[size_t(mOpen)];
    Rect drop = dropRect();
    int left = int(drop.left), top = int(drop.top), right = int(drop.right), bottom = int(drop.bottom);
    fillRect(pixels, w, w, h, left, top, right, bottom, kBorder);
    fillRect(pixels, w, w, h, left + 1, top + 1, right - 1, bottom - 1, kBarColor);
    for (int32_t i = 0; i < menu.CountItems(); ++i) {
        MenuItem* item = menu.ItemAt(i);
        int y = itemTop(i);
        if (item->IsSeparator()) {
            // The groove sits mid-row: of the 9 rows from y, the dark line takes y + 3 and the
            // light one y + 4.
            int line = y + kSeparatorHeight / 2 - 1;
            fillRect(pixels, w, w, h, left + 1, line, right - 1, line, kShadow);
            fillRect(pixels, w, w, h, left + 1, line + 1, right - 1, line + 1, kLight);
            continue;
        }
        if (i == mHighlight)
            fillRect(pixels, w, w, h, left + 1, y, right - 1, y + kItemHeight - 1, kHighlight);
        uint32_t color = item->IsEnabled() ? kTextColor : kDisabledText;
        auto put = [&](const std::string& label, int x) {
            if (const TextImage* image = cachedText(label))
                blendText(pixels, w, *image, x, y + (kItemHeight - image->height) / 2, color, left + 1, top + 1,
                          std::min(right - 1, w - 1), std::min(bottom - 1, h - 1));
        };
        if (item->IsMarked())
            put(kCheckMark, left + 5);
        put(item->Label(), left + kMarkColumn);
        std::string shortcut = item->ShortcutLabel();
        if (!shortcut.empty())
            put(shortcut, right - kRightPadding - textWidth(shortcut));
    }
}

// ---- tracking ----

void MenuBar::MouseDown(Point where)
{
    // titleAt works in window coordinates, so the scroll offset is taken off and the bar's own
    // corner added.
    int index = titleAt(Point(where.x - ScrollOffset().x + mFrame.left, where.y - ScrollOffset().y + mFrame.top));
    if (index >= 0)
        open(index);
}

void MenuBar::open(int index)
{
    // Taken before mOpen changes: going from one open menu to another is no new beginning, which
    // keeps MenusBeginning and MenusEnded in pairs.
    const bool beginning = !isTracking();
    mOpen = index;
    mHighlight = -1;
    const Menu& menu = *mMenus[size_t(index)];
    // The drop-down's texts are requested before it is shown, since dropRect and composeOverlay
    // read the cache and can't render; a label missing there is not drawn.
    text(kCheckMark);
    for (int32_t i = 0; i < menu.CountItems(); ++i) {
        text(menu.ItemAt(i)->Label());
        text(menu.ItemAt(i)->ShortcutLabel());
    }
    Draw(Bounds());
    if (beginning && Window())
        Window()->MenusBeginning();
}

void MenuBar::close()
{
    // With no menu open this just redraws the bar. Otherwise mOpen is already -1 when the window
    // hears that menus have ended.
    const bool ending = isTracking();
    mOpen = -1;
    mHighlight = -1;
    Draw(Bounds());
    if (ending && Window())
        Window()->MenusEnded();
}

void MenuBar::trackMoved(Point p)
{
    // Sliding onto another title opens its menu without a press. Anywhere else the highlight
    // follows the pointer, and is cleared where itemAt finds nothing to choose.
    int title = titleAt(p);
    if (title >= 0 && title != mOpen) {
        open(title);
        return;
    }
    mHighlight = itemAt(p);
}

// Call with a menu open: dropRect relies on mOpen.
void MenuBar::trackButton(Point p, bool down)
{
    int item = itemAt(p);
    if (item >= 0) {
        mHighlight = item;
        if (!down) {
            // Fetched before close() resets mOpen, which is needed to find it. Closing comes
            // before invoke, so the item's action runs with tracking already over.
            MenuItem* chosen = mMenus[size_t(mOpen)]->ItemAt(item);
            close();
            invoke(chosen);
        }
        return;
    }
    int title = titleAt(p);
    // A press or release on a separator or disabled item changes nothing: itemAt gives -1 there,
    // but the point is still inside dropRect.
    if (down) {
        if (title == mOpen)
            close();
        else if (title >= 0)
            open(title);
        else if (!dropRect().Contains(p))
            close();
        return;
    }
    // A release on the open title leaves the menu down, to be clicked in.
    if (title < 0 && !dropRect().Contains(p))
        close();
}

}  // namespace platform
