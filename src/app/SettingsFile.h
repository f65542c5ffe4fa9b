#pragma once
#include <string>

#include "app/Settings.h"

// The settings on disk: $XDG_CONFIG_HOME/zorpwack/settings
// (~/.config/zorpwack/settings when that variable is unset or not an
// absolute path).
//
// They are never half written: under an advisory lock on "settings.lock",
// the whole text goes to "settings.new" (created afresh, never through a
// link), is flushed to disk and renamed over the old file; then the folder
// is flushed. A damaged file (see Settings), or something else where the
// file goes (a link, a folder), is kept aside as
// "settings.damaged-YYYYMMDD-HHMMSS" and the defaults start. Every failure
// is one line on standard error; the game goes on.
class SettingsFile {
public:
    // Finds the folder from the environment as it is now.
    SettingsFile();

    // The settings the file holds; the defaults when there is none, or it
    // is damaged or cannot be read.
    Settings load();
    // Replaces the file with these settings, making its folder if needed;
    // false when they could not be saved.
    bool save(const Settings& settings);

    // The file's path; empty when there is no folder for it.
    std::string path() const;

private:
    std::string mFolder;
};
