#pragma once
#include <cstdio>

// The game's command line. Each option is one row of the table in
// Options.cpp: its name, its argument, its help line and what it sets.
class Options {
public:
    // Reads argv; false when the game must not start, and `exitStatus` then
    // says how to end: 0 after --help (the usage on `out`), 2 after a wrong
    // option or value (one line saying why, then the usage, on `err`).
    bool parse(int argc, const char* const* argv, std::FILE* out = stdout, std::FILE* err = stderr);
    int exitStatus() const { return mExitStatus; }

    static void printUsage(std::FILE* to);

    bool fullScreen = false;
    int scale = 0;  // 0: the largest factor that fits the screen

private:
    int mExitStatus = 0;
};
