// The real game run with its demo options: the golden demos play back to
// their recorded summary lines, and damaged demos or bad options end with
// one clear line and their exit status, nothing played.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

extern char** environ;

namespace {

struct Outcome {
    int status = -1;  // exit status, -1 for a crash or a time-out
    std::string out;
    std::string err;
};

// Runs the game with `args`, headless; killed if it outlives `limit`.
Outcome runGame(std::vector<std::string> args, std::chrono::seconds limit = std::chrono::seconds(240))
{
    // CTest may run several of these tests at once.
    const std::string scratch = testing::TempDir() + "zorpwack-demo-run-" + std::to_string(getpid());
    const std::string out = scratch + ".out";
    const std::string err = scratch + ".err";
    args.insert(args.begin(), ZW_GAME);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    Outcome run;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFile(out);
    // SDL's complaint about a missing runtime folder is not the game's.
    run.err = replaceAll(readFile(err), "error: XDG_RUNTIME_DIR[^\n]*\n", "");
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
}

// The summary line of a run, without the frames per second of a timedemo.
std::string summaryOf(const std::string& err)
{
    return replaceAll(firstMatch(err, "demo: [^\n]*"), ", [0-9]+ fps", "");
}

std::string golden(const std::string& name, const char* extension)
{
    return std::string(ZW_DEMOS) + "/" + name + extension;
}

class GoldenDemo : public testing::TestWithParam<const char*> {};

TEST_P(GoldenDemo, PlaysToItsRecordedSummary)
{
    const std::string name = GetParam();
    std::string expected = readFile(golden(name, ".summary"));
    ASSERT_FALSE(expected.empty());
    expected.erase(expected.find_last_not_of('\n') + 1);
    // Ten minutes: the thread sanitizer build presents a frame in some 30 ms.
    const Outcome run = runGame({"--timedemo", golden(name, ".zwdemo")}, std::chrono::minutes(10));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(summaryOf(run.err), expected);
    EXPECT_TRUE(containsMatch(run.err, "demo: [^\n]*, [0-9]+ fps\n")) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Demos, GoldenDemo, testing::Values("whole-game", "half-game"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return replaceAll(info.param, "-", "_");
                         });

// What a refused demo prints: one line on standard error, and no game.
void expectRefused(const Outcome& run, const std::string& line)
{
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, line + "\n");
    EXPECT_EQ(run.out.find("CApplication::init"), std::string::npos) << "nothing played";
}

TEST(DemoRun, DamagedDemosAreRefused)
{
    const std::string whole = readFile(golden("whole-game", ".zwdemo"));
    ASSERT_GT(whole.size(), 100u);
    const std::string path = testing::TempDir() + "zorpwack-damaged-" + std::to_string(getpid()) + ".zwdemo";
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"header cut short", whole.substr(0, 11), "damaged demo: cut short in its header"},
        {"foreign", "GIF89a" + whole.substr(6), "not a Zorpwack demo"},
        {"newer", whole.substr(0, 8) + '\x02' + whole.substr(9),
         "made by a newer Zorpwack (demo version 2, this game reads version 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, c.bytes);
        expectRefused(runGame({"--timedemo", path}), "zorpwack: cannot play the demo: " + path + ": " + c.reason);
    }
    expectRefused(runGame({"--play", "/nonexistent/x.zwdemo"}),
                  "zorpwack: cannot play the demo: /nonexistent/x.zwdemo: No such file or directory");
    expectRefused(runGame({"--record", "/nonexistent/x.zwdemo"}),
                  "zorpwack: cannot record the demo: /nonexistent/x.zwdemo: No such file or directory");
}

TEST(DemoRun, ACutDemoPlaysItsWholeFrames)
{
    const std::string half = readFile(golden("half-game", ".zwdemo"));
    const std::string path = testing::TempDir() + "zorpwack-cut-" + std::to_string(getpid()) + ".zwdemo";
    // Without its end record, and cut again inside a frame.
    for (size_t cut : {size_t(1), half.size() / 2}) {
        SCOPED_TRACE(cut);
        writeFile(path, half.substr(0, half.size() - cut));
        const Outcome run = runGame({"--timedemo", path});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(containsMatch(run.err, "^demo: [0-9]+ frames, [0-9]+ zorps left, [0-9]+ shots, "
                                           "playfield [0-9a-f]{16}, [0-9]+ fps \\(cut short\\)\n$"))
            << run.err;
    }
}

TEST(DemoRun, AnImpossibleFrameStopsThePlayback)
{
    const std::string half = readFile(golden("half-game", ".zwdemo"));
    const std::string path = testing::TempDir() + "zorpwack-impossible-" + std::to_string(getpid()) + ".zwdemo";
    // Two still frames, then one that chooses weapon slot 9.
    writeFile(path, half.substr(0, 16) + std::string("\x00\x00\x48\x00\x09\x00", 6) + half.substr(16));
    const Outcome run = runGame({"--timedemo", path});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "zorpwack: cannot play the demo: " + path + ": frame 3 holds impossible values: no such weapon slot\n");
}

TEST(DemoRun, OptionsTheGameDoesNotKnowShowTheUsage)
{
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--bogus"}, {"--play"}, {"--record", "a", "--play", "b"}}) {
        const Outcome run = runGame(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("Usage: "), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    const Outcome help = runGame({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--timedemo FILE"), std::string::npos);
}

}  // namespace
