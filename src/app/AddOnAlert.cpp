// The function the game exports for its end-of-game add-ons. It is linked
// into the game's executable only, which exports it by name; nothing in the
// game calls it.
#include "platform/alert/Alert.h"
#include "zorpwack_addon.h"

extern "C" void zorpwack_show_alert(const char* title, const char* text)
{
    // Go() waits for the button and deletes the alert.
    (new platform::Alert(title, text, "   OK   ", nullptr, nullptr, platform::kWidthAsUsual, platform::kInfoAlert))
        ->Go();
}
