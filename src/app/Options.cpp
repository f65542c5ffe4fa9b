/*
 * Reads the command line by looking up each argument in one table of options, which also supplies
 * the help text. A row either changes the options object through its apply function or prints
 * something through its show function and ends the run. Arguments are handled from left to right
 * and take effect at once, so the later of --window and --fullscreen wins, and a refusal leaves
 * the earlier options set. The first problem stops the reading.
 */
#include "app/Options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// The help line and the refusal message for --scale spell out this limit as text, and Settings has
// its own constant for the remembered factor; a change here has to reach them as well.
constexpr int kLargestScale = 16;
// Shared by the option list and the key list so that both line up. The longest option entry, "
// --timedemo FILE", takes 19 of the 20 columns; a longer one would push its help text to the
// right, not be cut.
constexpr const char* kColumns = "  %-20s %s\n";
constexpr const char* kNoOperands = "unexpected argument: the game takes options only";

// A row sets exactly one of `apply` and `show` and leaves the other null; parse() relies on this
// when it picks which to call.
struct Option {
    const char* name;
    const char* shortName;  // null when the option has none
    const char* argument;   // null when the option takes none
    const char* help;
    // Applies the option; false when its value is wrong, with `why` set.
    bool (*apply)(Options& options, const char* value, const char** why);
    // For the options that print something and end the game instead.
    void (*show)(std::FILE* to);
};

// Declared ahead because the table points to it, while it reaches the table itself through
// printUsage().
void printHelp(std::FILE* to);

void printVersion(std::FILE* to)
{
    std::fprintf(to, "zorpwack %s\n", ZW_VERSION);
}

// A demo option takes a file name, and only one demo option may be given.
bool setDemo(Options& o, std::string& file, const char* value, const char** why)
{
    // A file name that isn't empty doubles as the mark that a demo option was given. This works
    // because parse() turns away empty values before they get here. The same option given twice is
    // refused too.
    if (!o.mRecord.empty() || !o.mPlay.empty() || !o.mTimedemo.empty()) {
        *why = "give only one of --record, --play and --timedemo";
        return false;
    }
    file = value;
    return true;
}

const Option kOptions[] = {
    {"--help", "-h", nullptr, "print this help and quit", nullptr, printHelp},
    {"--version", nullptr, nullptr, "print the version and quit", nullptr, printVersion},
    {"--fullscreen", nullptr, nullptr, "start in full screen (F11 or Alt+Enter switches)",
     [](Options& o, const char*, const char**) {
         o.fullScreen = true;
         return true;
     },
     nullptr},
    {"--window", nullptr, nullptr, "start in a window",
     [](Options& o, const char*, const char**) {
         o.fullScreen = false;
         return true;
     },
     nullptr},
    {"--scale", nullptr, "N", "show the game N times larger in a window, 1 to 16 (default: the largest that fits)",
     [](Options& o, const char* value, const char** why) {
         char* end = nullptr;
         // strtol sets errno on overflow but never clears it, so an old error would otherwise
         // refuse a good number. The test below also needs at least one digit and nothing after
         // the number: "2x" stops at 'x', and "0x10" reads as 0 and stops there too.
         errno = 0;
         const long n = std::strtol(value, &end, 10);
         if (errno || end == value || *end || n < 1 || n > kLargestScale) {
             *why = "not a whole number from 1 to 16";
             return false;
         }
         o.scale = int(n);
         return true;
     },
     nullptr},
    {"--record", nullptr, "FILE", "play, and record the game as a demo in FILE",
     [](Options& o, const char* value, const char** why) { return setDemo(o, o.mRecord, value, why); }, nullptr},
    {"--play", nullptr, "FILE", "show the demo in FILE at its own pace",
     [](Options& o, const char* value, const char** why) { return setDemo(o, o.mPlay, value, why); }, nullptr},
    {"--timedemo", nullptr, "FILE", "play the demo in FILE as fast as possible, then quit",
     [](Options& o, const char* value, const char** why) { return setDemo(o, o.mTimedemo, value, why); }, nullptr},
};

void printUsage(std::FILE* to)
{
    std::fprintf(to, "Usage: zorpwack [OPTION]...\n");
    for (const Option& option : kOptions) {
        // Long names line up whether or not a short one comes first.
        std::string left = option.shortName ? std::string(option.shortName) + ", " : "    ";
        left += option.name;
        if (option.argument)
            left = left + " " + option.argument;
        std::fprintf(to, kColumns, left.c_str(), option.help);
    }
    std::fprintf(to, "A value may also follow its option after '=' (--scale=2); \"--\" ends the options.\n");
}

void printHelp(std::FILE* to)
{
    static const char* const kKeys[][2] = {
        {"1-7, F1-F7", "choose a weapon (the letters F U C R E M L too)"},
        {"P, Pause", "pause, and go on"},
        {"Ctrl+N", "new game"},
        {"Ctrl+S, Ctrl+M", "daytime or moonlight pictures"},
        {"F11, Alt+Enter", "full screen and back"},
        {"F12", "save the picture in your pictures folder"},
        {"+ (or =), -", "sound louder, softer"},
        {"0, F9", "sound off and on"},
        {"Ctrl+Q, Escape", "quit (8 and F8 too)"},
    };
    printUsage(to);
    std::fprintf(to, "\nAim with the mouse and click to fire; the view scrolls near its edges.\n"
                     "Keys:\n");
    for (const auto& key : kKeys)
        std::fprintf(to, kColumns, key[0], key[1]);
}

// The option `arg` names, by its long name (before any '=') or its short one.
const Option* find(std::string_view arg)
{
    // Without '=' find gives npos and substr keeps the whole argument. "--scale=2" is looked up as
    // "--scale", but a short name must match the entire argument, so "-h=1" is an unknown option.
    const std::string_view name = arg.substr(0, arg.find('='));
    for (const Option& option : kOptions)
        if (name == option.name || (option.shortName && arg == option.shortName))
            return &option;
    return nullptr;
}

}  // namespace

bool Options::parse(int argc, const char* const* argv, std::FILE* out, std::FILE* err)
{
    // Always returns false, so that a caller can report, set the status and leave parse() in one
    // statement. A null `value` leaves that part out of the message.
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
        // The game takes no file or other operand, before "--" or after it.
        if (std::strcmp(arg, "--") == 0)
            return i + 1 < argc ? refuse(argv[i + 1], nullptr, kNoOperands) : true;
        // A lone "-" counts as an operand, not as an option.
        if (arg[0] != '-' || arg[1] == '\0')
            return refuse(arg, nullptr, kNoOperands);
        const Option* option = find(arg);
        if (!option)
            return refuse(arg, nullptr, "unknown option");
        const char* equals = std::strchr(arg, '=');
        if (equals && !option->argument)
            return refuse(arg, nullptr, "takes no value");
        // Must come before the call to apply, which is null in these rows. What follows on the
        // command line is not read.
        if (option->show) {
            option->show(out);
            mExitStatus = 0;
            return false;
        }
        const char* value = nullptr;
        if (equals) {
            value = equals + 1;
        } else if (option->argument) {
            if (i + 1 >= argc)
                return refuse(option->name, nullptr, "needs a value");
            // Steps over the value so that the loop doesn't take it for an option. It is used even
            // when it starts with '-': "--record --play" records to a file named "--play".
            value = argv[++i];
        }
        if (value && *value == '\0')
            return refuse(option->name, nullptr, "needs a value");
        const char* why = "";
        if (!option->apply(*this, value, &why))
            return refuse(option->name, value, why);
    }
    return true;
}
