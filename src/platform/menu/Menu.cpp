/*
 * Keeps a menu's items in the order they were added, owns them, and looks them up by index or
 * label.
 */
#include "platform/menu/Menu.h"

namespace platform {

Menu::Menu(const char* title) : mTitle(title ? title : "") {}

Menu::~Menu() = default;

bool Menu::AddItem(MenuItem* item)
{
    if (!item)
        return false;
    mItems.emplace_back(item);
    return true;
}

bool Menu::AddSeparatorItem()
{
    return AddItem(new SeparatorItem);
}

MenuItem* Menu::ItemAt(int32_t index) const
{
    return index >= 0 && index < CountItems() ? mItems[size_t(index)].get() : nullptr;
}

MenuItem* Menu::FindItem(const char* label) const
{
    // The first match wins; a null label finds nothing, and a separator is passed over whatever
    // its label.
    for (const auto& item : mItems)
        if (label && !item->IsSeparator() && std::string(item->Label()) == label)
            return item.get();
    return nullptr;
}

}  // namespace platform
