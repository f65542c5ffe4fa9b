#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum alert_type { kEmptyAlert, kInfoAlert, kIdeaAlert, kWarningAlert, kStopAlert };
enum button_width { kWidthAsUsual, kWidthFromWidest, kWidthFromLabel };

// A modal message box with up to three buttons. Go() shows it, waits until
// a button is pressed, deletes the alert and returns the button's index.
// Where no display can show it (no real video driver), its title and text
// go to standard error and Go() returns 0 at once.
class Alert {
public:
    Alert(const char* title, const char* text, const char* button0, const char* button1 = nullptr,
          const char* button2 = nullptr, button_width width = kWidthAsUsual, alert_type type = kInfoAlert);
    Alert(const Alert&) = delete;
    Alert& operator=(const Alert&) = delete;

    int32_t Go();

    // True when the video driver SDL would use can show a message box.
    static bool CanShow();

private:
    ~Alert() = default;

    std::string mTitle;
    std::string mText;
    std::vector<std::string> mButtons;
    alert_type mType;
};

}  // namespace platform
