// Runs copies of the real game in a scratch folder whose data the test has
// broken, and checks what a failed start-up prints and how the process ends.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include "support/TestSupport.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct RunResult {
    std::string out;
    std::string err;
    bool exited = false;  // normally, by exit()
    int status = -1;
    bool timedOut = false;
};

// Runs `program` with its output captured, killing it if it outlives `limit`.
// Once standard output holds `quitAfter` (when given), the game is sent
// SIGTERM, as a user's `kill` would.
RunResult runProgram(const fs::path& program, std::chrono::seconds limit, const char* quitAfter = nullptr)
{
    RunResult result;
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return result;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    const std::string path = program.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
        close(out[0]);
        close(err[0]);
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool quitSent = false;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&result.out, &result.err};
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, 2, int(left.count())) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);  // the game and everything it started have closed the pipe
                fds[i].fd = -1;
                continue;
            }
            texts[i]->append(buffer, size_t(n));
        }
        if (quitAfter && !quitSent && result.out.find(quitAfter) != std::string::npos) {
            kill(pid, SIGTERM);
            quitSent = true;
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0)
            close(fd.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exited = WIFEXITED(status);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A scratch copy of the game: the executable and copies of its three folders.
class GameCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path bin = ZW_BIN_DIR;
        fs::copy_file(ZW_GAME, mRoot / "zorpwack");
        for (const char* folder : {"zorpwack_img", "zorpwack_sound", "zorpwack_addon"})
            fs::copy(bin / folder, mRoot / folder, fs::copy_options::recursive);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    RunResult run(const char* quitAfter = nullptr)
    {
        return runProgram(mRoot / "zorpwack", std::chrono::seconds(60), quitAfter);
    }

    // Standard error holds exactly one error line, the one expected.
    void expectOneErrorLine(const std::string& err, const std::string& what, const fs::path& path, const char* reason)
    {
        const std::string line = "zorpwack: " + what + ": " + path.string() + ": " + reason + "\n";
        EXPECT_EQ(countOf(err, "zorpwack: "), 1u) << err;
        EXPECT_NE(err.find(line), std::string::npos) << "expected " << line << "in " << err;
    }

    TempFolder mFolder{"zorpwack-startup"};
    const fs::path mRoot = mFolder.path();
};

void replaceWithLink(const fs::path& where)
{
    const fs::path real = where.string() + ".real";
    fs::rename(where, real);
    fs::create_directory_symlink(real, where);
}

// Without a usable add-on folder the game stops before anything else.
struct NoStartCase {
    const char* name;
    std::function<void(const fs::path& root)> breakIt;
    const char* reason;  // on standard error
};

void PrintTo(const NoStartCase& c, std::ostream* os) { *os << c.name; }

class NoAddOnFolder : public GameCopy, public ::testing::WithParamInterface<NoStartCase> {};

TEST_P(NoAddOnFolder, StopsBeforeAnyWindowWithStatusOne)
{
    GetParam().breakIt(mRoot);
    const RunResult result = run();
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "Error during initialization...\nCApplication::~CApplication -- destructor\n");
    expectOneErrorLine(result.err, "add-on folder", mRoot / "zorpwack_addon", GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Startup, NoAddOnFolder,
    ::testing::Values(
        NoStartCase{"Missing", [](const fs::path& root) { fs::remove_all(root / "zorpwack_addon"); },
                    "No such file or directory"},
        NoStartCase{"LinkToAFolder", [](const fs::path& root) { replaceWithLink(root / "zorpwack_addon"); },
                    "Too many levels of symbolic links"},
        NoStartCase{"PlainFile",
                    [](const fs::path& root) {
                        fs::remove_all(root / "zorpwack_addon");
                        std::FILE* file = std::fopen((root / "zorpwack_addon").c_str(), "w");
                        std::fclose(file);
                    },
                    "Not a directory"}),
    [](const auto& info) { return std::string(info.param.name); });

// Broken data after the add-on folder was found: the failing part says why,
// the start-up ends with the error line, and the process exits cleanly with
// status 1, so that scripts and launchers see the failure.
struct BrokenDataCase {
    const char* name;
    std::function<void(const fs::path& root)> breakIt;
    const char* reason;      // printed before the error line
    bool windowShown;        // the failure comes after the window was up
    const char* what;        // the standard-error line: what failed,
    const char* path;        // where, below the game's folder,
    const char* why;         // and why
};

void PrintTo(const BrokenDataCase& c, std::ostream* os) { *os << c.name; }

class BrokenData : public GameCopy, public ::testing::WithParamInterface<BrokenDataCase> {};

TEST_P(BrokenData, EndsStartUpWithTheReasonAndStatusOne)
{
    const BrokenDataCase& c = GetParam();
    c.breakIt(mRoot);
    const RunResult result = run();
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_TRUE(result.exited) << result.out;
    EXPECT_EQ(result.status, 1) << result.out;

    const std::string& out = result.out;
    const size_t init = out.find("CApplication::init\n");
    const size_t reason = out.find(c.reason);
    const size_t error = out.find("Error during initialization...\n");
    ASSERT_NE(init, std::string::npos) << out;
    ASSERT_NE(reason, std::string::npos) << out;
    ASSERT_NE(error, std::string::npos) << out;
    EXPECT_LT(init, reason);
    EXPECT_LT(reason, error);
    EXPECT_EQ(countOf(out, "Error during initialization...\n"), 1u);
    EXPECT_EQ(out.find("CApplication::run\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("CWinEcran::init\n") != std::string::npos, c.windowShown) << out;
    // Whatever was built is taken down again.
    EXPECT_NE(out.find("CApplication::~CApplication -- destructor\n", error), std::string::npos) << out;
    if (c.windowShown) {
        EXPECT_NE(out.find("CWinEcran::~CWinEcran -- destructor\n", error), std::string::npos) << out;
    }
    expectOneErrorLine(result.err, c.what, mRoot / c.path, c.why);
}

void truncateFile(const fs::path& file, uintmax_t size)
{
    fs::resize_file(file, size);
}

INSTANTIATE_TEST_SUITE_P(
    Startup, BrokenData,
    ::testing::Values(
        BrokenDataCase{"TruncatedSpriteSheet",
                       [](const fs::path& root) { truncateFile(root / "zorpwack_img" / "tvk4_zorpwack.gif", 100); },
                       "Can't load sprites\n", false, "picture", "zorpwack_img/tvk4_zorpwack.gif",
                       "not a GIF picture the game can read"},
        BrokenDataCase{"MissingBackground",
                       [](const fs::path& root) { fs::remove(root / "zorpwack_img" / "marbo_zorpfond.gif"); },
                       "Can't load sprites\n", false, "picture", "zorpwack_img/marbo_zorpfond.gif",
                       "No such file or directory"},
        BrokenDataCase{"ImageFolderIsALink", [](const fs::path& root) { replaceWithLink(root / "zorpwack_img"); },
                       "CVideo::init\n", false, "image folder", "zorpwack_img", "Too many levels of symbolic links"},
        BrokenDataCase{"MissingImageFolder", [](const fs::path& root) { fs::remove_all(root / "zorpwack_img"); },
                       "CVideo::init\n", false, "image folder", "zorpwack_img", "No such file or directory"},
        BrokenDataCase{"MissingSound",
                       [](const fs::path& root) { fs::remove(root / "zorpwack_sound" / "z_roul2.22m_8"); },
                       "Loading sound z_roul2.22m_8\n", true, "sound", "zorpwack_sound/z_roul2.22m_8",
                       "No such file or directory"}),
    [](const auto& info) { return std::string(info.param.name); });

// The second graphics set is a bonus: without it, or with a damaged copy,
// the game starts with the first set as it always did.
struct SecondSheetCase {
    const char* name;
    std::function<void(const fs::path& sheet)> breakIt;
};

void PrintTo(const SecondSheetCase& c, std::ostream* os) { *os << c.name; }

class SecondSheet : public GameCopy, public ::testing::WithParamInterface<SecondSheetCase> {};

TEST_P(SecondSheet, StartsWithTheFirstSetAlone)
{
    GetParam().breakIt(mRoot / "zorpwack_img" / "marbo_zorpwack.gif");
    const RunResult result = run("CApplication::ReadyToRun\n");
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_TRUE(result.exited) << result.out;
    EXPECT_EQ(result.status, 0) << result.out;
    const std::string& out = result.out;
    const size_t first = out.find("loadSprite \"tvk4_zorpwack.gif\"\n");
    const size_t second = out.find("loadSprite \"marbo_zorpwack.gif\"\n");
    const size_t ground = out.find("loadSprite \"marbo_zorpfond.gif\"\n");
    ASSERT_NE(second, std::string::npos) << out;
    EXPECT_LT(first, second);
    EXPECT_LT(second, ground);
    EXPECT_NE(out.find("CApplication::ReadyToRun\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Error during initialization"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Startup, SecondSheet,
    ::testing::Values(SecondSheetCase{"Missing", [](const fs::path& sheet) { fs::remove(sheet); }},
                      SecondSheetCase{"Truncated", [](const fs::path& sheet) { truncateFile(sheet, 100); }},
                      SecondSheetCase{"NotAGif",
                                      [](const fs::path& sheet) {
                                          std::FILE* file = std::fopen(sheet.c_str(), "w");
                                          std::fputs("GIF89a but not really", file);
                                          std::fclose(file);
                                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// A game that started is ended from outside by SIGTERM as by its Quit menu;
// its window icon is optional.
struct QuitCase {
    const char* name;
    std::function<void(const fs::path& root)> change;
    const char* err;  // the whole of standard error
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class QuitFromOutside : public GameCopy, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitFromOutside, SigtermQuitsTheRunningGameCleanly)
{
    const QuitCase& c = GetParam();
    c.change(mRoot);
    const RunResult result = run("CApplication::ReadyToRun\n");
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_TRUE(result.exited) << result.out;
    EXPECT_EQ(result.status, 0) << result.out;
    const std::string& out = result.out;
    const size_t ready = out.find("CApplication::ReadyToRun\n");
    ASSERT_NE(ready, std::string::npos) << out;
    EXPECT_NE(out.find("CApplication::QuitRequested -- apres fin thread\n", ready), std::string::npos) << out;
    EXPECT_NE(out.find("CWinEcran::~CWinEcran -- destructor\n", ready), std::string::npos) << out;
    EXPECT_NE(out.find("CApplication::~CApplication -- destructor\n", ready), std::string::npos) << out;
    if (c.err)
        EXPECT_EQ(result.err, c.err);
    else
        EXPECT_EQ(countOf(result.err, "\n"), 1u) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Startup, QuitFromOutside,
    ::testing::Values(QuitCase{"WithIcon", [](const fs::path&) {}, ""},
                      QuitCase{"WithoutIcon",
                               [](const fs::path& root) { fs::remove(root / "zorpwack_img" / "zorpwack_icon.gif"); },
                               ""},
                      QuitCase{"DamagedIcon",
                               [](const fs::path& root) {
                                   truncateFile(root / "zorpwack_img" / "zorpwack_icon.gif", 30);
                               },
                               nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Without a display to show it on, the game says so in one line and ends at
// once with status 1, before any sound or alert; a start-up stuck on a
// display that never answers ends when told to.
class NoDisplay : public GameCopy {
protected:
    void SetUp() override
    {
        GameCopy::SetUp();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("WAYLAND_DISPLAY");
        // SDL's D-Bus keeps what it allocated when the display failed.
        setenv("LSAN_OPTIONS", "suppressions=" ZW_LSAN_SUPPRESSIONS ":print_suppressions=0", 1);
    }
    void TearDown() override
    {
        if (const char* saved = mSavedDisplay.c_str(); !mSavedDisplay.empty())
            setenv("DISPLAY", saved, 1);
        else
            unsetenv("DISPLAY");
    }
    // Starts the game and checks how it ended: in time, with status 1, and
    // with one line on standard error that starts as given.
    void expectFailedStartUp(const std::string& line, const char* quitAfter = nullptr)
    {
        const auto start = std::chrono::steady_clock::now();
        const RunResult result = run(quitAfter);
        const auto took = std::chrono::steady_clock::now() - start;
        ASSERT_FALSE(result.timedOut) << result.out;
        EXPECT_LT(took, std::chrono::seconds(5));
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(countOf(result.err, "\n"), 1u) << result.err;
        EXPECT_EQ(result.err.rfind(line, 0), 0u) << result.err;
        EXPECT_EQ(result.out.find("CSound::init"), std::string::npos) << "no sound before the display";
    }
    std::string mSavedDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
};

TEST_F(NoDisplay, NoDisplayVariable)
{
    unsetenv("DISPLAY");
    expectFailedStartUp("zorpwack: display: DISPLAY not set: x11 not available\n");
}

TEST_F(NoDisplay, ADisplayWithNoServer)
{
    // A display number nobody serves here.
    int number = 90;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        number++;
    const std::string display = ":" + std::to_string(number);
    setenv("DISPLAY", display.c_str(), 1);
    expectFailedStartUp("zorpwack: display: " + display + ": x11 not available\n");
}

TEST_F(NoDisplay, ADisplayThatNeverAnswersIsGivenUpOnSigterm)
{
    // A socket where an X server would be, that takes the connection and never answers.
    fs::create_directories("/tmp/.X11-unix");
    int number = 190;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        number++;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(server, 4), 0);
    setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);
    expectFailedStartUp("zorpwack: still not started ", "CWinEcran::init\n");
    close(server);
    fs::remove(path);
}
