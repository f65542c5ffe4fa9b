#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// What the game remembers between runs, and the text it keeps it in:
//
//   # Lines starting with '#' are comments; blank lines are allowed.
//   screen = window
//   scale = auto
//   graphics = tvk
//   volume = 10
//   mute = no
//   fill = no
//
// One "key = value" a line, spaces or tabs around either allowed, each key
// at most once and in any order; a key left out keeps its default (above).
//
//   screen    window, or full (full screen)
//   scale     the window's factor, 1 to 16, or auto: the largest that fits
//   graphics  tvk or marbo
//   volume    1 to 10
//   mute      no or yes
//   fill      no or yes: full screen filled rather than pixel-exact
//
// Anything else makes the text damaged: another key or value, a line
// without '=', a key given twice, a control byte other than a tab (a
// carriage return may end a line), or more than kMaxBytes in all.
class Settings {
public:
    static constexpr size_t kMaxBytes = 4096;
    static constexpr int kLargestScale = 16;
    static constexpr int kSoftest = 1;
    static constexpr int kLoudest = 10;

    bool fullScreen = false;
    int scale = 0;  // 0: the largest factor that fits the screen
    bool marbo = false;
    int volume = kLoudest;
    bool muted = false;
    bool fill = false;

    // Takes the settings a text holds. False when it is damaged, with `why`
    // saying where and how ("line 3: unknown key"); the settings are then
    // left as they were.
    bool parse(std::string_view text, std::string& why);
    // The text of these settings, under a comment that explains it.
    std::string format() const;

    bool operator==(const Settings&) const = default;
};
