/*
 * Converts the settings to and from their text form, both ways driven by one table with a reader
 * and a writer for each key. Parsing splits the text into lines, finds each line's key in the
 * table and lets its reader store the value in a fresh object, which replaces the current one only
 * when the whole text is good. Formatting walks the same table twice, first for the explaining
 * comment and then for the values. A new setting therefore needs a row here as well as its field.
 */
#include "app/Settings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace {

// Reads a value from its text; false when the text is none of its values.
using Reader = bool (*)(Settings& settings, std::string_view text);
using Writer = std::string (*)(const Settings& settings);

bool readChoice(std::string_view text, const char* no, const char* yes, bool& value)
{
    if (text != no && text != yes)
        return false;
    value = text == yes;
    return true;
}

// Digits only: no sign, no spaces, and few enough that nothing overflows.
bool readNumber(std::string_view text, int low, int high, int& value)
{
    // Two digits at most keep the sum at 99 or less. "16" goes 1, then 1 * 10 + 6 = 16; "05" is
    // taken as 5, while "005" is refused for its length. `value` is written only on success.
    if (text.empty() || text.size() > 2 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    int n = 0;
    for (char c : text)
        n = n * 10 + (c - '0');
    if (n < low || n > high)
        return false;
    value = n;
    return true;
}

struct Key {
    const char* name;
    const char* values;  // what it takes, for the file's header and for a bad value
    Reader read;
    Writer write;
};

const Key kKeys[] = {
    {"screen", "window or full",
     [](Settings& s, std::string_view t) { return readChoice(t, "window", "full", s.fullScreen); },
     [](const Settings& s) { return std::string(s.fullScreen ? "full" : "window"); }},
    {"scale", "auto (the largest that fits) or 1 to 16: the window's factor",
     [](Settings& s, std::string_view t) {
         // Stored as 0, which the number reader below can't produce since it starts at 1: the text
         // "0" is refused.
         if (t == "auto") {
             s.scale = 0;
             return true;
         }
         return readNumber(t, 1, Settings::kLargestScale, s.scale);
     },
     [](const Settings& s) { return s.scale ? std::to_string(s.scale) : std::string("auto"); }},
    {"graphics", "tvk or marbo", [](Settings& s, std::string_view t) { return readChoice(t, "tvk", "marbo", s.marbo); },
     [](const Settings& s) { return std::string(s.marbo ? "marbo" : "tvk"); }},
    {"volume", "1 to 10",
     [](Settings& s, std::string_view t) { return readNumber(t, Settings::kSoftest, Settings::kLoudest, s.volume); },
     [](const Settings& s) { return std::to_string(s.volume); }},
    {"mute", "no or yes", [](Settings& s, std::string_view t) { return readChoice(t, "no", "yes", s.muted); },
     [](const Settings& s) { return std::string(s.muted ? "yes" : "no"); }},
    {"fill", "no or yes: full screen filled rather than pixel-exact",
     [](Settings& s, std::string_view t) { return readChoice(t, "no", "yes", s.fill); },
     [](const Settings& s) { return std::string(s.fill ? "yes" : "no"); }},
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isControl(char c)
{
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative, pass as
    // less than 0x20 and make an accented comment damaged.
    return (uint8_t(c) < 0x20 && c != '\t') || c == 0x7F;
}

}  // namespace

bool Settings::parse(std::string_view text, std::string& why)
{
    // The file reader fetches up to kMaxBytes + 1 bytes, so a file that is too long arrives with
    // that extra byte and is refused here.
    if (text.size() > kMaxBytes) {
        why = "longer than " + std::to_string(kMaxBytes) + " bytes";
        return false;
    }
    // Starts from the defaults, not from the current settings, so a key missing from the text goes
    // back to its default.
    Settings read;
    bool seen[std::size(kKeys)] = {};
    int number = 0;
    for (size_t start = 0; start < text.size();) {
        // A last line without a newline gives npos, which is cut down to the text's size; `start`
        // then lands one past the end and stops the loop.
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        auto damaged = [&](const std::string& what) {
            why = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        // Has to come before the control byte check, which would refuse the carriage return. Only
        // one is dropped, and only at the end of the line. Comment lines go through that check
        // too.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (std::any_of(line.begin(), line.end(), isControl))
            return damaged("a control byte");
        line = trim(line);
        if (line.empty() || line.front() == '#')
            continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return damaged("no '='");
        const std::string_view name = trim(line.substr(0, equals));
        const std::string_view value = trim(line.substr(equals + 1));
        const auto key = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const Key& k) { return name == k.name; });
        if (key == std::end(kKeys))
            return damaged("unknown key");
        // The flag sits at the key's own position in the table.
        bool& given = seen[key - std::begin(kKeys)];
        if (given)
            return damaged(std::string(key->name) + " given twice");
        given = true;
        if (!key->read(read, value))
            return damaged(std::string(key->name) + " takes " + key->values);
    }
    *this = read;
    return true;
}

std::string Settings::format() const
{
    std::string text = "# Zorpwack's settings, written by the game whenever one of them changes.\n"
                       "# Each line is \"key = value\"; the keys and the values they take:\n";
    for (const Key& key : kKeys) {
        // Must hold the longest row with its newline: snprintf would cut a longer one, and the
        // next line would then run on from it. The '#' in front makes parse() skip these rows.
        char line[128];
        std::snprintf(line, sizeof line, "#   %-9s %s\n", key.name, key.values);
        text += line;
    }
    for (const Key& key : kKeys)
        text += std::string(key.name) + " = " + key.write(*this) + "\n";
    return text;
}
