#pragma once
#include <string>

// The command line. parse() prints the usage on standard error and says so
// when the line is not one the game understands.
class Options {
public:
    enum class Result { Run, Help, Bad };

    Result parse(int argc, char** argv);
    static void printUsage(const char* program, bool toError);

    // At most one demo option is given.
    std::string mRecord;    // --record FILE: play, and write the game to FILE
    std::string mPlay;      // --play FILE: show the game in FILE at its pace
    std::string mTimedemo;  // --timedemo FILE: play the game in FILE as fast as possible, then quit
};
