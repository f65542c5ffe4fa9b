#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Message.h"

namespace platform {

class Application;
class Menu;

// Modifier bits of a shortcut; the command key is Ctrl.
enum : uint32_t {
    kCommandKey = 0x01,
    kShiftKey = 0x02,
};

// One entry of a menu. Choosing it (a click, or Ctrl + its shortcut typed
// in the window) posts a copy of its message to its target application.
class MenuItem {
public:
    // Takes ownership of `message` (may be null). `shortcut` 0 means none;
    // Ctrl is always part of a shortcut, `modifiers` may add Shift.
    MenuItem(const char* label, Message* message, char shortcut = 0, uint32_t modifiers = 0);
    virtual ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    const char* Label() const { return mLabel.c_str(); }
    Message* GetMessage() const { return mMessage.get(); }
    char Shortcut() const { return mShortcut; }
    uint32_t Modifiers() const { return mModifiers; }
    // "Ctrl+S", or empty without a shortcut.
    std::string ShortcutLabel() const;

    void SetEnabled(bool enabled) { mEnabled.store(enabled); }
    bool IsEnabled() const { return mEnabled.load(); }
    void SetMarked(bool marked) { mMarked.store(marked); }
    bool IsMarked() const { return mMarked.load(); }
    void SetTarget(Application* target) { mTarget.store(target); }
    Application* Target() const { return mTarget.load(); }
    bool IsSeparator() const { return mSeparator; }

    // Posts the message when the item is enabled; false otherwise.
    bool Invoke();

protected:
    struct SeparatorTag {};
    explicit MenuItem(SeparatorTag);

private:
    std::string mLabel;
    std::unique_ptr<Message> mMessage;
    char mShortcut = 0;
    uint32_t mModifiers = 0;
    bool mSeparator = false;
    std::atomic<bool> mEnabled{true};
    std::atomic<bool> mMarked{false};
    std::atomic<Application*> mTarget{nullptr};
};

// A line between groups of items.
class SeparatorItem : public MenuItem {
public:
    SeparatorItem() : MenuItem(SeparatorTag{}) {}
};

}  // namespace platform
