#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AlertPanel;

enum alert_type { kEmptyAlert, kInfoAlert, kIdeaAlert, kWarningAlert, kStopAlert };
enum button_width { kWidthAsUsual, kWidthFromWidest, kWidthFromLabel };

// A modal message box with up to three buttons, drawn by the game itself:
// Go() shows it, waits until a button is pressed (Return presses the last,
// Escape the first), deletes the alert and returns the button's index. It
// opens over the shown window, by that window's thread, or on its own when
// there is none. Where no display can show it (no real video driver), its
// title and text go to standard error and Go() returns 0 at once.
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
    std::unique_ptr<AlertPanel> makePanel() const;
    bool showOverWindow(int32_t& chosen) const;
    bool showAlone(int32_t& chosen) const;

    std::string mTitle;
    std::string mText;
    std::vector<std::string> mButtons;
    button_width mWidth;
};

}  // namespace platform
