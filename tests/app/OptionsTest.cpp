#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"

namespace {

std::string contents(std::FILE* file)
{
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += char(c);
    return text;
}

TEST(Options, TheCommandLineSetsTheScreenOrEndsWithTheRightStatus)
{
    struct Case {
        std::vector<const char*> args;
        bool runs;
        int status;
        bool fullScreen;
        int scale;
        const char* said;  // on standard error
    };
    const Case cases[] = {
        {{}, true, 0, false, 0, ""},
        {{"--fullscreen"}, true, 0, true, 0, ""},
        {{"--fullscreen", "--window"}, true, 0, false, 0, ""},
        {{"--scale", "3"}, true, 0, false, 3, ""},
        {{"--window", "--scale", "16", "--fullscreen"}, true, 0, true, 16, ""},
        {{"--help"}, false, 0, false, 0, ""},
        {{"--frobnicate"}, false, 2, false, 0, "zorpwack: --frobnicate: unknown option\n"},
        {{"fullscreen"}, false, 2, false, 0, "zorpwack: fullscreen: unknown option\n"},
        {{"--scale"}, false, 2, false, 0, "zorpwack: --scale: needs a value\n"},
        {{"--scale", "0"}, false, 2, false, 0, "zorpwack: --scale: 0: not a whole number from 1 to 16\n"},
        {{"--scale", "2x"}, false, 2, false, 0, "zorpwack: --scale: 2x: not a whole number from 1 to 16\n"},
        {{"--scale", "99999999999999999999"}, false, 2, false, 0,
         "zorpwack: --scale: 99999999999999999999: not a whole number from 1 to 16\n"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"zorpwack"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::PrintToString(argv));
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        Options options;
        EXPECT_EQ(options.parse(int(argv.size()), argv.data(), out, err), c.runs);
        const std::string said = contents(err);
        const std::string printed = contents(out);
        if (c.runs) {
            EXPECT_EQ(options.fullScreen, c.fullScreen);
            EXPECT_EQ(options.scale, c.scale);
            EXPECT_EQ(said + printed, "");
        } else {
            EXPECT_EQ(options.exitStatus(), c.status);
            // The usage goes to standard output when asked for, else with the error.
            const std::string& usage = c.status == 0 ? printed : said;
            EXPECT_EQ(usage.rfind(c.said, 0), 0u) << usage;
            for (const char* name : {"Usage: zorpwack", "--fullscreen", "--window", "--scale N", "--help"})
                EXPECT_NE(usage.find(name), std::string::npos) << name;
        }
        std::fclose(out);
        std::fclose(err);
    }
}

}  // namespace
