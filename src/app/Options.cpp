#include "app/Options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kLargestScale = 16;

struct Option {
    const char* name;
    const char* argument;  // null when the option takes none
    const char* help;
    // Applies the option; false when its value is wrong, with `why` set.
    bool (*apply)(Options& options, const char* value, const char** why);
};

// A demo option takes a file name, and only one demo option may be given.
bool setDemo(Options& o, std::string& file, const char* value, const char** why)
{
    if (*value == '\0') {
        *why = "needs a file name";
        return false;
    }
    if (!o.mRecord.empty() || !o.mPlay.empty() || !o.mTimedemo.empty()) {
        *why = "give only one of --record, --play and --timedemo";
        return false;
    }
    file = value;
    return true;
}

const Option kOptions[] = {
    {"--fullscreen", nullptr, "start in full screen (F11 or Alt+Enter switches)",
     [](Options& o, const char*, const char**) {
         o.fullScreen = true;
         return true;
     }},
    {"--window", nullptr, "start in a window (the default)",
     [](Options& o, const char*, const char**) {
         o.fullScreen = false;
         return true;
     }},
    {"--scale", "N", "show the game N times larger, 1 to 16 (default: as large as fits the screen)",
     [](Options& o, const char* value, const char** why) {
         char* end = nullptr;
         errno = 0;
         const long n = std::strtol(value, &end, 10);
         if (errno || end == value || *end || n < 1 || n > kLargestScale) {
             *why = "not a whole number from 1 to 16";
             return false;
         }
         o.scale = int(n);
         return true;
     }},
    {"--record", "FILE", "play, and record the game as a demo in FILE",
     [](Options& o, const char* value, const char** why) { return setDemo(o, o.mRecord, value, why); }},
    {"--play", "FILE", "show the demo in FILE at its own pace",
     [](Options& o, const char* value, const char** why) { return setDemo(o, o.mPlay, value, why); }},
    {"--timedemo", "FILE", "play the demo in FILE as fast as possible, then quit",
     [](Options& o, const char* value, const char** why) { return setDemo(o, o.mTimedemo, value, why); }},
    {"--help", nullptr, "print this help and quit", nullptr},
};

}  // namespace

void Options::printUsage(std::FILE* to)
{
    std::fprintf(to, "Usage: zorpwack [OPTION]...\n");
    for (const Option& option : kOptions) {
        char left[32];
        std::snprintf(left, sizeof left, "%s%s%s", option.name, option.argument ? " " : "",
                      option.argument ? option.argument : "");
        std::fprintf(to, "  %-16s %s\n", left, option.help);
    }
}

bool Options::parse(int argc, const char* const* argv, std::FILE* out, std::FILE* err)
{
    auto refuse = [&](const char* what, const char* value, const char* why) {
        if (value)
            std::fprintf(err, "zorpwack: %s: %s: %s\n", what, value, why);
        else
            std::fprintf(err, "zorpwack: %s: %s\n", what, why);
        printUsage(err);
        mExitStatus = 2;
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const Option* found = nullptr;
        for (const Option& option : kOptions)
            if (std::strcmp(arg, option.name) == 0)
                found = &option;
        if (!found)
            return refuse(arg, nullptr, "unknown option");
        if (!found->apply) {
            printUsage(out);
            mExitStatus = 0;
            return false;
        }
        const char* value = nullptr;
        if (found->argument) {
            if (i + 1 >= argc)
                return refuse(arg, nullptr, "needs a value");
            value = argv[++i];
        }
        const char* why = "";
        if (!found->apply(*this, value, &why))
            return refuse(arg, value, why);
    }
    return true;
}
