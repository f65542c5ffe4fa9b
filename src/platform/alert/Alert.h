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
// there is none. Its title and text go to standard error instead, and Go()
// returns 0 (the Escape button) at once, where no display can show it (no
// real video driver), once the application is quitting, and when Go() is
// called on the window's thread or with the window locked: the window could
// not show the alert while its caller waits (a line on standard error says so).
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
    enum class Shown { Yes, No, NoWindow };
    std::unique_ptr<AlertPanel> makePanel() const;
    Shown showOverWindow(int32_t& chosen) const;
    bool showAlone(int32_t& chosen) const;

    std::string mTitle;
    std::string mText;
    std::vector<std::string> mButtons;
    button_width mWidth;
};

}  // namespace platform
