#include "app/Options.h"

#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] =
    "Usage: %s [OPTION]\n"
    "Zorpwack: shoot the two hundred zorps.\n"
    "\n"
    "  --record FILE     play, and record the game as a demo in FILE\n"
    "  --play FILE       show the demo in FILE at its own pace\n"
    "  --timedemo FILE   play the demo in FILE as fast as possible, then quit\n"
    "  --help            show this help and quit\n";

}  // namespace

void Options::printUsage(const char* program, bool toError)
{
    std::fprintf(toError ? stderr : stdout, kUsage, program);
}

Options::Result Options::parse(int argc, char** argv)
{
    const char* program = argc > 0 && argv[0] ? argv[0] : "zorpwack";
    int demos = 0;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0) {
            printUsage(program, false);
            return Result::Help;
        }
        std::string* file = nullptr;
        if (std::strcmp(arg, "--record") == 0)
            file = &mRecord;
        else if (std::strcmp(arg, "--play") == 0)
            file = &mPlay;
        else if (std::strcmp(arg, "--timedemo") == 0)
            file = &mTimedemo;
        if (file == nullptr) {
            std::fprintf(stderr, "%s: unknown option: %s\n", program, arg);
            printUsage(program, true);
            return Result::Bad;
        }
        if (i + 1 >= argc || argv[i + 1][0] == '\0') {
            std::fprintf(stderr, "%s: %s needs a file name\n", program, arg);
            printUsage(program, true);
            return Result::Bad;
        }
        *file = argv[++i];
        demos++;
    }
    if (demos > 1) {
        std::fprintf(stderr, "%s: give only one of --record, --play and --timedemo\n", program);
        printUsage(program, true);
        return Result::Bad;
    }
    return Result::Run;
}
