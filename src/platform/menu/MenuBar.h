#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/menu/Menu.h"
#include "platform/view/View.h"

namespace platform {

struct TextImage;

// The row of menu titles across the top of a window, drawn by the platform
// in the old desktop's manner: a light grey bar, a title opens a drop-down
// with its items, check marks, greyed disabled entries and shortcut labels.
class MenuBar : public View {
public:
    MenuBar(Rect frame, const char* name);
    ~MenuBar() override;

    // The bar owns the menu.
    bool AddItem(Menu* menu);
    int32_t CountItems() const { return int32_t(mMenus.size()); }
    Menu* SubmenuAt(int32_t index) const;

    // Runs the item of Ctrl + `key` (a letter); false when no enabled item has it.
    bool InvokeShortcut(char key, uint32_t modifiers);
    // The same, only when that item asks the application to quit.
    bool InvokeQuitShortcut(char key, uint32_t modifiers);

    void Draw(Rect update) override;
    void MouseDown(Point where) override;

private:
    friend class InputRouter;
    friend class WindowFrame;

    // Window side, all with the window locked; text is rendered on its
    // thread, or before it runs, on the thread building the window.
    bool isTracking() const { return mOpen >= 0; }
    void open(int index);
    void close();
    void trackMoved(Point windowPoint);
    void trackButton(Point windowPoint, bool down);
    MenuItem* shortcutItem(char key, uint32_t modifiers) const;
    void invoke(MenuItem* item);
    void composeOverlay(uint32_t* frame, int width, int height) const;
    const TextImage* text(const std::string& label);
    const TextImage* cachedText(const std::string& label) const;
    int textWidth(const std::string& label) const;
    Rect titleRect(int index) const;  // window coordinates
    Rect dropRect() const;
    int itemTop(int index) const;
    int itemAt(Point windowPoint) const;
    int titleAt(Point windowPoint) const;

    std::vector<std::unique_ptr<Menu>> mMenus;
    std::map<std::string, std::unique_ptr<TextImage>> mTexts;
    int mOpen = -1;
    int mHighlight = -1;
};

}  // namespace platform
