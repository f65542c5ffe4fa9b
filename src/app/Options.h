#pragma once
#include <cstdio>
#include <optional>
#include <string>

// The game's command line. Each option is one row of the table in
// Options.cpp: its names, its argument, its help line and what it does;
// --help prints that table, and the tests hold the manual page and README
// to it.
class Options {
public:
    // Reads argv; false when the game must not start, and `exitStatus` then
    // says how to end: 0 after --help or --version (printed on `out`), 2
    // after a wrong option, value or argument (one line saying why, then the
    // usage, on `err`). A value follows its option as the next argument or
    // after '='; "--" ends the options.
    bool parse(int argc, const char* const* argv, std::FILE* out = stdout, std::FILE* err = stderr);
    int exitStatus() const { return mExitStatus; }

    // What the command line asks of the screen; unset, the remembered settings say.
    std::optional<bool> fullScreen;  // --fullscreen or --window
    int scale = 0;                   // --scale N; 0 when not given

    // At most one demo option is given.
    std::string mRecord;    // --record FILE: play, and write the game to FILE
    std::string mPlay;      // --play FILE: show the game in FILE at its pace
    std::string mTimedemo;  // --timedemo FILE: play the game in FILE as fast as possible, then quit

private:
    int mExitStatus = 0;
};
