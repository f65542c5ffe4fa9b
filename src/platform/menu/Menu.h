#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/menu/MenuItem.h"

namespace platform {

// A drop-down list of items under a title in the menu bar. Build it before
// the window shows it; item states may change at any time.
class Menu {
public:
    explicit Menu(const char* title);
    virtual ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    const char* Title() const { return mTitle.c_str(); }
    // The menu owns its items.
    bool AddItem(MenuItem* item);
    bool AddSeparatorItem();
    int32_t CountItems() const { return int32_t(mItems.size()); }
    MenuItem* ItemAt(int32_t index) const;
    MenuItem* FindItem(const char* label) const;

private:
    std::string mTitle;
    std::vector<std::unique_ptr<MenuItem>> mItems;
};

}  // namespace platform
