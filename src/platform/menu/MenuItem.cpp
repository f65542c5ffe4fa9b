/*
 * Builds a menu item, spells out its shortcut for display, and posts its message to the target
 * application when it is invoked.
 */
#include "platform/menu/MenuItem.h"

#include "platform/app/Application.h"

namespace platform {

MenuItem::MenuItem(const char* label, Message* message, char shortcut, uint32_t modifiers)
    : mLabel(label ? label : ""), mMessage(message), mShortcut(shortcut), mModifiers(modifiers | kCommandKey)
{
}

MenuItem::MenuItem(SeparatorTag) : mSeparator(true)
{
    mEnabled.store(false);
}

MenuItem::~MenuItem() = default;

std::string MenuItem::ShortcutLabel() const
{
    if (!mShortcut)
        return {};
    std::string label = "Ctrl+";
    if (mModifiers & kShiftKey)
        label += "Shift+";
    char key = mShortcut;
    // Shown as a capital whichever case was given: 's' with Shift reads "Ctrl+Shift+S".
    if (key >= 'a' && key <= 'z')
        key = char(key - 'a' + 'A');
    return label + key;
}

bool MenuItem::Invoke()
{
    if (mSeparator || !IsEnabled())
        return false;
    if (Application* target = Target(); target && mMessage)
        target->PostMessage(*mMessage);
    // True even when there was no target to post to; MenuBar::invoke then dispatches the message
    // to the window.
    return true;
}

}  // namespace platform
