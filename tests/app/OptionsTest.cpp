/*
 * Runs the command-line parser on lists of arguments and checks what it sets, what it prints and
 * which exit status it gives. The local parse() calls it with temporary files for the two output
 * streams and returns their text with the options. The second half reads the option names out of
 * the --help text, the manual page and the README, brings the three to one spelling, and requires
 * the same names in the same order. An option added to the help alone therefore fails the last
 * test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "support/TestSupport.h"

namespace {

// Reads all that was written to the stream. The rewind is needed for more than the position: C
// asks for such a call between writing to a stream and reading from it.
std::string contents(std::FILE* file)
{
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += char(c);
    return text;
}

struct Parsed {
    bool runs;
    Options options;
    std::string out;
    std::string err;
};

// The name in front stands for the program's, which the parser skips as argv[0], so a test lists
// the arguments alone. tmpfile removes its files when they are closed, so the text is taken out
// before that.
Parsed parse(const std::vector<const char*>& args)
{
    std::vector<const char*> argv{"zorpwack"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Parsed parsed;
    parsed.runs = parsed.options.parse(int(argv.size()), argv.data(), out, err);
    parsed.out = contents(out);
    parsed.err = contents(err);
    std::fclose(out);
    std::fclose(err);
    return parsed;
}

// Just the first line of the usage. The tests look for it as a prefix, so the list of options
// after it can change without touching them.
constexpr const char* kUsage = "Usage: zorpwack [OPTION]...\n";
constexpr const char* kOperand = "unexpected argument: the game takes options only\n";

TEST(Options, TheCommandLineSetsTheGameUpOrEndsWithTheRightStatus)
{
    // A case states what differs from these defaults. With no arguments the game runs, the screen
    // is left unset and nothing is printed, so {.args = {}} says all of that.
    struct Case {
        std::vector<const char*> args;
        bool runs = true;
        int status = 0;
        std::optional<bool> fullScreen = {};  // unset: the remembered settings say
        int scale = 0;
        std::string record = "", play = "", timedemo = "";
        std::string printed = "";  // the first line on standard output; all of it unless it is the usage
        std::string said = "";     // the one line on standard error before the usage
    };
    const Case cases[] = {
        {.args = {}},
        {.args = {"--fullscreen"}, .fullScreen = true},
        {.args = {"--window"}, .fullScreen = false},
        {.args = {"--fullscreen", "--window"}, .fullScreen = false},
        {.args = {"--scale", "3"}, .scale = 3},
        {.args = {"--scale=3"}, .scale = 3},
        {.args = {"--window", "--scale=16", "--fullscreen"}, .fullScreen = true, .scale = 16},
        {.args = {"--record", "my game.zwdemo"}, .record = "my game.zwdemo"},
        {.args = {"--play=a=b.zwdemo"}, .play = "a=b.zwdemo"},
        {.args = {"--timedemo", "-odd.zwdemo"}, .timedemo = "-odd.zwdemo"},
        {.args = {"--fullscreen", "--"}, .fullScreen = true},
        {.args = {"--help"}, .runs = false, .printed = kUsage},
        {.args = {"-h", "--frobnicate"}, .runs = false, .printed = kUsage},
        {.args = {"--version"}, .runs = false, .printed = "zorpwack 1.0\n"},
        {.args = {"--frobnicate"}, .runs = false, .status = 2, .said = "zorpwack: --frobnicate: unknown option\n"},
        {.args = {"-x"}, .runs = false, .status = 2, .said = "zorpwack: -x: unknown option\n"},
        {.args = {"--version=2"}, .runs = false, .status = 2, .said = "zorpwack: --version=2: takes no value\n"},
        {.args = {"--fullscreen=yes"},
         .runs = false,
         .status = 2,
         .said = "zorpwack: --fullscreen=yes: takes no value\n"},
        {.args = {"fullscreen"}, .runs = false, .status = 2, .said = std::string("zorpwack: fullscreen: ") + kOperand},
        {.args = {"-"}, .runs = false, .status = 2, .said = std::string("zorpwack: -: ") + kOperand},
        {.args = {"--", "--help"}, .runs = false, .status = 2, .said = std::string("zorpwack: --help: ") + kOperand},
        {.args = {"--scale"}, .runs = false, .status = 2, .said = "zorpwack: --scale: needs a value\n"},
        {.args = {"--scale="}, .runs = false, .status = 2, .said = "zorpwack: --scale: needs a value\n"},
        {.args = {"--record", ""}, .runs = false, .status = 2, .said = "zorpwack: --record: needs a value\n"},
        {.args = {"--scale", "0"},
         .runs = false,
         .status = 2,
         .said = "zorpwack: --scale: 0: not a whole number from 1 to 16\n"},
        {.args = {"--scale=2x"},
         .runs = false,
         .status = 2,
         .said = "zorpwack: --scale: 2x: not a whole number from 1 to 16\n"},
        {.args = {"--scale", "99999999999999999999"},
         .runs = false,
         .status = 2,
         .said = "zorpwack: --scale: 99999999999999999999: not a whole number from 1 to 16\n"},
        {.args = {"--record", "a", "--play=b"},
         .runs = false,
         .status = 2,
         .said = "zorpwack: --play: b: give only one of --record, --play and --timedemo\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Parsed p = parse(c.args);
        EXPECT_EQ(p.runs, c.runs);
        // Three outcomes. A game that runs prints nothing on either stream; --help and --version
        // end with 0 and leave standard error empty; a mistake ends with its status and leaves
        // standard output empty.
        if (c.runs) {
            EXPECT_EQ(p.options.fullScreen, c.fullScreen);
            EXPECT_EQ(p.options.scale, c.scale);
            EXPECT_EQ(p.options.mRecord, c.record);
            EXPECT_EQ(p.options.mPlay, c.play);
            EXPECT_EQ(p.options.mTimedemo, c.timedemo);
            EXPECT_EQ(p.out + p.err, "");
        } else if (c.status == 0) {
            EXPECT_EQ(p.options.exitStatus(), 0);
            EXPECT_EQ(p.err, "");
            if (c.printed == kUsage)
                EXPECT_EQ(p.out.rfind(kUsage, 0), 0u) << p.out;
            else
                EXPECT_EQ(p.out, c.printed);
        } else {
            EXPECT_EQ(p.options.exitStatus(), c.status);
            EXPECT_EQ(p.out, "");
            // The complaint comes first and the usage right after it, with nothing between them.
            EXPECT_EQ(p.err.rfind(c.said + kUsage, 0), 0u) << p.err;
        }
    }
}

// The options as --help lists them, one "-h, --help" or "--scale N" each, lower case.
std::vector<std::string> lowered(std::vector<std::string> names)
{
    for (std::string& name : names)
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return names;
}

std::vector<std::string> helpOptions()
{
    std::vector<std::string> names;
    // An option without a short form is indented by four more spaces, the width of "-h, ", and the
    // optional group skips them. Two spaces must follow the name, which keeps the description out
    // of the match.
    for (const auto& match : allMatches(parse({"--help"}).out, R"(\n  (?:    )?((?:-\w, )?--[a-z]+(?: [A-Z]+)?)  )"))
        names.push_back(match[1]);
    return lowered(names);
}

// The tags of the manual page's OPTIONS section, its roff undone:
// `.BR \-h ", " \-\-help` reads "-h, --help", `.BI \-\-scale " n"` "--scale n".
std::vector<std::string> manualOptions()
{
    const std::string page = readFile(ZW_SOURCE_DIR "/packaging/zorpwack.6");
    const size_t start = page.find("\n.SH OPTIONS\n");
    // The search for the next heading starts one character on, or it would find the OPTIONS
    // heading again. When no heading follows, the length is larger than what is left and substr
    // takes the rest of the page.
    const std::string section = page.substr(start, page.find("\n.SH ", start + 1) - start);
    std::vector<std::string> names;
    for (const auto& tag : allMatches(section, R"(\n\.TP\n\.B[IR]? ([^\n]*))")) {
        std::string name;
        // Quoted words are tried first, so the spaces inside the quotes survive, while those
        // between words are dropped. Joining the three words of the first example gives \-h,
        // \-\-help, and the backslashes go after that.
        for (const auto& word : allMatches(tag[1], R"re("([^"]*)"|(\S+))re"))
            name += word[1].empty() ? word[2] : word[1];
        names.push_back(replaceAll(name, R"(\\-)", "-"));
    }
    return lowered(names);
}

// The first column of README's options table, backticks removed.
std::vector<std::string> readmeOptions()
{
    const std::string readme = readFile(ZW_SOURCE_DIR "/README.md");
    const std::string header = "| Option | What it does |\n|---|---|\n";
    const size_t start = readme.find(header);
    // The empty list cannot equal the help's, which the test has checked is not empty.
    if (start == std::string::npos)
        return {};
    // find gives a position in the whole file, so the start and the header are taken off to get
    // the length of the rows. A blank line has to end the table.
    const std::string table = readme.substr(start + header.size(), readme.find("\n\n", start) - start - header.size());
    std::vector<std::string> names;
    // The first row has no newline before it, as that one belongs to the header; the start of the
    // text stands in for it.
    for (const auto& row : allMatches(table, R"((?:^|\n)\| ([^|]*) \|)"))
        names.push_back(replaceAll(row[1], "`", ""));
    return lowered(names);
}

TEST(Options, TheManualPageAndReadmeListTheOptionsOfTheHelp)
{
    const std::vector<std::string> help = helpOptions();
    ASSERT_FALSE(help.empty()) << parse({"--help"}).out;
    // The first and last names are pinned, so a pattern that misses either end of the list is
    // noticed even if the other two lists miss it as well.
    EXPECT_EQ(help.front(), "-h, --help");
    EXPECT_EQ(help.back(), "--timedemo file");
    EXPECT_EQ(manualOptions(), help);
    EXPECT_EQ(readmeOptions(), help);
}

}  // namespace
