// The hall-of-fame add-on, loaded by the game's own add-on path in processes
// of their own (fame_ender), with a stand-in for the alert the game exports.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/TestSupport.h"

// POSIX leaves the declaration of this variable to the program. spawn() reads it to pass the
// test's own environment on to a game.
extern char** environ;

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {

// Holds its newline too, so the text after kHeader.size() bytes starts at the first record. The
// damaged files further down are built on it as well, so that what follows it is what is wrong
// with them.
const std::string kHeader = "Zorpwack hall of fame 1\n";

std::string endText(long shots)
{
    return "ALERT Zorpwack End\nAll zorps have been exterminated !\n\nGreat !\nBeside that, it tooks you only " +
           std::to_string(shots) + " shoots\nto kick these damned 200 zorps.\n\nHey, Joe, you're a true geek !\n";
}

struct Record {
    long shots;
    std::string name;
};

// Ten digits at most, so that std::stol in parseLine() cannot overflow a 64-bit long: 2147483647
// has ten and passes, 99999999999 has eleven and fails. A sign is no digit, so "-5" fails too.
bool allDigits(const std::string& text)
{
    return !text.empty() && text.size() <= 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One line of the format: shots, 200 zorps, a UTC time, a name without control bytes.
bool parseLine(const std::string& line, Record& record)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    // getline gives no field for what follows a final tab, so a line that stops after the third
    // tab has three fields and fails the count below.
    for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(field);
    // The order matters: the count is checked before a field is indexed, and the length of 20
    // before its characters 4, 10 and 19. In 2026-01-02T03:04:05Z these are the first '-', the 'T'
    // and the 'Z'; the digits between them are not looked at. Without the cast to uint8_t, the
    // bytes of a UTF-8 name would be negative where char is signed, and count as control bytes.
    if (fields.size() != 4 || !allDigits(fields[0]) || fields[1] != "200" || fields[2].size() != 20 ||
        fields[2][4] != '-' || fields[2][10] != 'T' || fields[2][19] != 'Z' || fields[3].empty() ||
        fields[3].size() > 32 ||
        std::any_of(fields[3].begin(), fields[3].end(), [](char c) { return uint8_t(c) < 0x20 || c == 0x7F; }))
        return false;
    record = {std::stol(fields[0]), fields[3]};
    return true;
}

// The records of a file in the format, or nothing (and a failure) when it is not.
std::vector<Record> records(const std::string& file)
{
    // rfind from position 0 is a test for a prefix. It comes first because back() must not be
    // called on an empty string, and a file that starts with the header is not empty.
    if (file.rfind(kHeader, 0) != 0 || file.back() != '\n') {
        ADD_FAILURE() << "not a hall of fame:\n" << file;
        return {};
    }
    std::vector<Record> result;
    std::istringstream in(file.substr(kHeader.size()));
    for (std::string line; std::getline(in, line);) {
        Record record;
        if (!parseLine(line, record)) {
            ADD_FAILURE() << "bad line " << line << " in\n" << file;
            // One bad line drops the records before it as well, so a test that counts records
            // fails here too, beside the failure just added.
            return {};
        }
        result.push_back(record);
    }
    return result;
}

// The defaults are also the answer for a game that could not be started or waited for. Their code
// of -1 differs from any status a process exits with, so a check for 0 fails then.
struct Ending {
    bool exited = false;
    int code = -1;    // when it exited
    int signal = 0;   // when a signal ended it
    std::string alert;
};

// Gives each test a root folder of its own and runs games against it. start() and spawn() begin a
// game and finish() collects it; end() and show() do both in one call. The data folder is named
// but not made here, so a test can see whether a game made it.
class HallOfFame : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zorpwack-fame-XXXXXX";
        // mkdtemp writes the name it chose over the X's, so the pattern is a writable array and is
        // copied to mRoot after the call. The folder it makes is open to its owner alone.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mRoot = pattern;
        mData = mRoot / "data";
        mFolder = mData / "zorpwack";
        mFile = mFolder / "hall-of-fame";
    }
    void TearDown() override
    {
        std::error_code ignored;
        // One test takes the owner's write permission from this folder, and nothing in it could be
        // removed without it. Many tests end with no such folder or with a file there; the error
        // code keeps that from throwing.
        fs::permissions(mFolder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(mRoot, ignored);
    }

    // Goes to finish() once, which waits for the process and closes the descriptor. A pid of -1
    // means that nothing was started and there is nothing to close.
    struct Run {
        pid_t pid = -1;
        int out = -1;  // the read end of its standard output
    };

    // Starts one game's end, its standard input from `in`. Its standard
    // output is a pipe, which no file-size limit cuts short.
    Run start(long shots, const std::vector<std::string>& options, const std::string& login, int in = -1)
    {
        // The fixed arguments come first: the add-on's folder, the 200 zorps, then the shots. The
        // options follow them, so end(100, {"--fsize", "40"}) ends its command line in 200 100
        // --fsize 40.
        std::vector<std::string> args = {ZW_FAME_ENDER, ZW_ADDON_FOLDER, "200", std::to_string(shots)};
        args.insert(args.end(), options.begin(), options.end());
        return spawn(args, login, in);
    }

    // Starts any command line. The first to set a variable wins: mEnv, then the two defaults
    // below, then the test's own environment. A name is never passed twice, so it does not matter
    // which of two the game would have read.
    Run spawn(std::vector<std::string> args, const std::string& login, int in = -1)
    {
        std::vector<std::string> env = mEnv;
        auto set = [&env](const char* variable) {
            // The comparison takes in the '=', so that a name does not match a longer one that
            // begins with it. For "HOME=/x" it covers the five bytes "HOME=".
            for (const std::string& e : env)
                if (std::strncmp(variable, e.c_str(), e.find('=') + 1) == 0)
                    return true;
            return false;
        };
        // Points the game at the test's folder, not at the hall of fame of whoever runs the tests.
        // A test that puts XDG_DATA_HOME in mEnv keeps its own value.
        for (const std::string& e : {"XDG_DATA_HOME=" + mData.string(), "LOGNAME=" + login})
            if (!set(e.c_str()))
                env.push_back(e);
        for (char** e = environ; *e; ++e)
            if (!set(*e))
                env.emplace_back(*e);

        // The pointers lead into the strings themselves, so args and env may not change from here
        // until the process is spawned. The null at the end is how the new program finds the end
        // of either list.
        auto pointers = [](std::vector<std::string>& strings) {
            std::vector<char*> p;
            for (std::string& s : strings)
                p.push_back(s.data());
            p.push_back(nullptr);
            return p;
        };
        std::vector<char*> argv = pointers(args);
        std::vector<char*> envp = pointers(env);
        int out[2];
        // Close-on-exec keeps both ends out of the other games that are started while this one
        // runs. The copy that dup2 makes in the child does not have the flag, so the game's
        // standard output stays open.
        EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (in >= 0)
            posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
        Run run;
        const int spawned = posix_spawn(&run.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // The game has its own copy by now. With this one still open, the read loop in finish()
        // would wait for ever, as a pipe ends when its last write end is closed.
        close(out[1]);
        EXPECT_EQ(spawned, 0);
        // An empty Run goes back, which finish() turns into an Ending with a code of -1. The read
        // end is closed here because no one else will know of it.
        if (spawned != 0) {
            close(out[0]);
            return {};
        }
        run.out = out[0];
        return run;
    }

    // Its alert is far smaller than a pipe holds, so it is read at the end.
    static Ending finish(const Run& run)
    {
        Ending ending;
        int status = 0;
        // Waits first and reads afterwards, which works as long as the output fits in the pipe: a
        // game blocked on a full one would never end.
        if (run.pid < 0 || waitpid(run.pid, &status, 0) != run.pid)
            return ending;
        ending.exited = WIFEXITED(status);
        ending.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ending.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        char buffer[4096];
        for (ssize_t n; (n = read(run.out, buffer, sizeof buffer)) > 0;)
            ending.alert.append(buffer, size_t(n));
        close(run.out);
        return ending;
    }

    // Runs one game to its end. Games ended one after another in a test share its data folder, so
    // each finds the table the last one left.
    Ending end(long shots, const std::vector<std::string>& options = {}, const std::string& login = "alice")
    {
        return finish(start(shots, options, login));
    }

    // "Hall of Fame..." chosen in the game's menu; the alert without the
    // trace line of the application's end.
    Ending show()
    {
        Ending ending = finish(spawn({ZW_FAME_ENDER, ZW_ADDON_FOLDER, "--show"}, "alice"));
        // When the trace line is absent, find gives npos and substr keeps the whole text.
        ending.alert = ending.alert.substr(0, ending.alert.find("CApplication::~CApplication"));
        return ending;
    }

    // Ends a first game so that there is a table to keep, and returns its bytes.
    std::string firstTable()
    {
        // The record has 300 shots under the name alice. The tests that follow with 100 or 150
        // shots beat it, so their game would change the table if it were saved.
        const Ending first = end(300);
        EXPECT_EQ(first.code, 0);
        const std::string table = readFile(mFile);
        EXPECT_EQ(records(table).size(), 1u);
        return table;
    }

    fs::path mRoot;
    std::vector<std::string> mEnv;  // set for the games, over the test's own
    fs::path mData;
    fs::path mFolder;
    fs::path mFile;
};

TEST_F(HallOfFame, FirstGameRankingTiesAndTheEleventhPushedOut)
{
    const Ending first = end(300, {}, "p1");
    EXPECT_TRUE(first.exited);
    EXPECT_EQ(first.code, 0);
    EXPECT_THAT(first.alert, HasSubstr(endText(300) + "\nHall of fame\n 1. 300 shots, 200 zorps, p1, "));
    EXPECT_THAT(first.alert, HasSubstr("   <== this game\n\nThis game is number 1 in the hall of fame."));
    EXPECT_THAT(first.alert, Not(HasSubstr("could not")));
    EXPECT_EQ(fs::status(mFolder).permissions() & fs::perms::all, fs::perms::owner_all);
    ASSERT_EQ(records(readFile(mFile)).size(), 1u);

    // A tie goes to the earlier game.
    const long shots[] = {200, 250, 200, 400, 100, 350, 500, 450, 150};
    // The rank each game has as it ends, with the 300 of the first game already there. The 250
    // comes after 200 and is second; the next 200 ties with the first and is second too, behind
    // it; 400 is then fifth after 200, 200, 250 and 300. The nine games fill the table to ten.
    const int ranks[] = {1, 2, 2, 5, 1, 6, 8, 8, 2};
    for (size_t i = 0; i < std::size(shots); ++i) {
        const Ending ending = end(shots[i], {}, "p" + std::to_string(i + 2));
        EXPECT_THAT(ending.alert, HasSubstr("This game is number " + std::to_string(ranks[i]) + " in"))
            << "game " << i + 2 << ":\n" << ending.alert;
    }
    std::vector<Record> table = records(readFile(mFile));
    ASSERT_EQ(table.size(), 10u);
    // Sorted by shots, and by age within a tie: p2 and p4 both have 200, and p2 ended first.
    const std::pair<long, const char*> expected[] = {{100, "p6"}, {150, "p10"}, {200, "p2"}, {200, "p4"},
                                                     {250, "p3"}, {300, "p1"},  {350, "p7"}, {400, "p5"},
                                                     {450, "p9"}, {500, "p8"}};
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].shots, expected[i].first) << i;
        EXPECT_EQ(table[i].name, expected[i].second) << i;
    }

    // The eleventh, worse than the tenth, misses; a better one pushes the tenth out.
    const Ending missed = end(600, {}, "p11");
    // The tenth has 500 shots and a tie goes to the earlier game, so 499 would have been needed:
    // 600 - 499 = 101.
    EXPECT_THAT(missed.alert, HasSubstr("This game missed the hall of fame by 101 shots."));
    EXPECT_THAT(missed.alert, Not(HasSubstr("<== this game")));
    EXPECT_EQ(records(readFile(mFile)).size(), 10u);
    const Ending better = end(120, {}, "p12");
    EXPECT_THAT(better.alert, HasSubstr(" 2. 120 shots, 200 zorps, p12, "));
    table = records(readFile(mFile));
    ASSERT_EQ(table.size(), 10u);
    EXPECT_EQ(table[1].name, "p12");
    // The 120 goes between 100 and 150 and moves the rest down, so the 500 falls out and 450 is
    // the last.
    EXPECT_EQ(table[9].shots, 450);
    for (const Record& r : table)
        EXPECT_NE(r.name, "p11");
}

TEST_F(HallOfFame, ARelativeDataHomeGivesWayToTheHomeFolder)
{
    mEnv = {"XDG_DATA_HOME=relative/data", "HOME=" + (mRoot / "home").string()};
    EXPECT_THAT(end(300).alert, HasSubstr("This game is number 1 in"));
    EXPECT_EQ(records(readFile(mRoot / "home/.local/share/zorpwack/hall-of-fame")).size(), 1u);
    // Shows that the value in mEnv reached the game: with the default of spawn() the table would
    // have been made here.
    EXPECT_FALSE(fs::exists(mData));
}

TEST_F(HallOfFame, NamesAndNumbersCannotBreakTheFormat)
{
    struct Case {
        long shots;
        std::string login;
        const char* shown;  // in the table; null when nothing is recorded
    } cases[] = {
        {10, "tab\there\nnew\rline\x01\x7f", "tab?here?new?line??"},
        {11, std::string(40, 'x'), "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
        // 2-byte characters cut at 32 bytes, never in the middle of one.
        {12, "\xC3\xA9" + std::string(30, 'a') + "\xC3\xA9\xC3\xA9", nullptr},
        {13, "", nullptr},  // the account's name then
        {2147483647, "max", "max"},
        {-1, "negative", nullptr},
    };
    // The shots rise from case to case, so a case's place in the list is its place in the table as
    // well. In the first name the tab, the newline, the carriage return and the two bytes at the
    // end each become one '?'.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login);
        const Ending ending = end(c.shots, {}, c.login);
        EXPECT_EQ(ending.code, 0);
        if (c.shown) {
            EXPECT_THAT(ending.alert, HasSubstr(std::to_string(c.shots) + " shots, 200 zorps, " + c.shown + ", "));
        }
        // The file stays in the format whatever came in.
        records(readFile(mFile));
    }
    const std::vector<Record> table = records(readFile(mFile));
    // Five of the six cases: the game with -1 shots is not recorded, though it ends with code 0
    // like the others.
    ASSERT_EQ(table.size(), 5u);
    // The first character takes 2 bytes and the 30 letters bring it to 32, so both characters
    // after them are dropped.
    EXPECT_EQ(table[2].name, "\xC3\xA9" + std::string(30, 'a'));
    EXPECT_EQ(table[3].name, getpwuid(geteuid())->pw_name);
    EXPECT_EQ(table[4].shots, 2147483647);
    const Ending negative = end(-1, {}, "negative");
    EXPECT_THAT(negative.alert, HasSubstr("the result was not recorded"));
}

TEST_F(HallOfFame, TwentyGamesEndingAtOnceAllLand)
{
    int gate[2];
    // With --wait, the games hold at their standard input, the read end of this pipe.
    // Close-on-exec keeps the write end out of them: if one had a copy, closing it here would not
    // end the pipe and they would wait for ever.
    ASSERT_EQ(pipe2(gate, O_CLOEXEC), 0);
    std::vector<Run> runs;
    for (int i = 0; i < 20; ++i)
        runs.push_back(start(101 + i, {"--wait"}, "g" + std::to_string(i), gate[0]));
    close(gate[0]);
    close(gate[1]);  // all twenty go
    // Collects them in the order they were started, whatever order they end in. The output of a
    // game not yet collected waits in its own pipe.
    for (int i = 0; i < 20; ++i) {
        const Ending ending = finish(runs[size_t(i)]);
        EXPECT_EQ(ending.code, 0) << i;
        EXPECT_THAT(ending.alert, HasSubstr(endText(101 + i))) << i;
        EXPECT_THAT(ending.alert, Not(HasSubstr("could not"))) << ending.alert;
    }
    // The best ten of the twenty, in order.
    const std::vector<Record> table = records(readFile(mFile));
    ASSERT_EQ(table.size(), 10u);
    for (size_t i = 0; i < table.size(); ++i) {
        // The shots were 101 to 120 for g0 to g19, so the ten best are 101 to 110, and place i
        // belongs to the name with that number.
        EXPECT_EQ(table[i].shots, long(101 + i));
        EXPECT_EQ(table[i].name, "g" + std::to_string(i));
    }
    EXPECT_FALSE(fs::exists(mFolder / "hall-of-fame.new"));
}

TEST_F(HallOfFame, ACrashBetweenWritingAndRenamingLeavesTheOldTable)
{
    const std::string old = firstTable();
    const Ending killed = end(100, {"--die-at-rename"});
    EXPECT_FALSE(killed.exited);
    EXPECT_EQ(killed.signal, SIGKILL);
    EXPECT_EQ(readFile(mFile), old);
    // It had written the new table in full before it died.
    EXPECT_EQ(records(readFile(mFolder / "hall-of-fame.new")).size(), 2u);

    // The next game clears what was left and lands.
    const Ending next = end(150);
    // Number 1 with 150 shots, as the 100 was lost with the game that died. Had the new file it
    // left been taken up, this game would be second and the table would hold three.
    EXPECT_THAT(next.alert, HasSubstr("This game is number 1 in"));
    EXPECT_EQ(records(readFile(mFile)).size(), 2u);
    EXPECT_FALSE(fs::exists(mFolder / "hall-of-fame.new"));
}

TEST_F(HallOfFame, TheMenuEntryShowsTheTableAsItIsAndChangesNothing)
{
    const std::string title = "ALERT Zorpwack Hall of Fame\nHall of fame\n";
    const Ending none = show();
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.alert, title + "\nNo game has ended yet: the ten best games will be here.\n");
    // Looking at an empty hall of fame makes no folder either.
    EXPECT_FALSE(fs::exists(mData));

    end(300, {}, "p1");
    end(200, {}, "p2");
    const std::string table = readFile(mFile);
    const Ending two = show();
    EXPECT_EQ(two.code, 0);
    // A prefix test, so nothing may stand between the title and the first record.
    EXPECT_EQ(two.alert.rfind(title + " 1. 200 shots, 200 zorps, p2, ", 0), 0u) << two.alert;
    EXPECT_THAT(two.alert, HasSubstr("\n 2. 300 shots, 200 zorps, p1, "));
    EXPECT_THAT(two.alert, Not(HasSubstr("this game")));
    EXPECT_EQ(readFile(mFile), table);

    // A damaged table stays as it is for the next game's end to keep aside.
    writeFile(mFile, "garbage");
    EXPECT_EQ(show().alert,
              title + "\nThe hall of fame is damaged: the end of the next game keeps it aside and begins a new one.\n");
    EXPECT_EQ(readFile(mFile), "garbage");
    // Two entries are the table and the lock, which leaves no room for a copy kept aside or a new
    // file.
    EXPECT_EQ(std::distance(fs::directory_iterator(mFolder), fs::directory_iterator()), 2);  // with the lock

    fs::remove_all(mFolder);
    writeFile(mFolder, "not a folder");
    EXPECT_EQ(show().alert,
              title + "\nThe hall of fame could not be read (opening " + mFolder.string() + ": Not a directory).\n");
}

// One way to spoil the table. The folder exists when make is called, and nothing is at the path it
// gets.
struct Damage {
    const char* name;
    std::function<void(const fs::path& file)> make;
};

// GoogleTest finds this by its name and the type of its argument, and prints the case's name where
// it would otherwise print the bytes of the struct.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedHallOfFame : public HallOfFame, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedHallOfFame, IsKeptAsideAndANewTableBegins)
{
    fs::create_directories(mFolder);
    GetParam().make(mFile);
    // symlink_status looks at a link itself, not at what it leads to. It also tells the fifo and
    // the folder apart from files, so that they are not read: opening a fifo to read waits for a
    // writer.
    const fs::file_status before = fs::symlink_status(mFile);
    const std::string bytes = fs::is_regular_file(before) ? readFile(mFile) : "";

    const Ending ending = end(250);
    EXPECT_EQ(ending.code, 0);
    EXPECT_THAT(ending.alert, HasSubstr("\nThe hall of fame was damaged: it is kept as " + mFolder.string() +
                                        "/hall-of-fame.damaged-"));
    EXPECT_THAT(ending.alert, HasSubstr("This game is number 1 in"));
    EXPECT_THAT(ending.alert, Not(HasSubstr("could not")));

    // The damaged one, as it was, under a dated name; a new table beside it.
    std::vector<fs::path> aside;
    for (const fs::directory_entry& e : fs::directory_iterator(mFolder))
        if (e.path().filename().string().rfind("hall-of-fame.damaged-", 0) == 0)
            aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    // The damaged entry is the same kind of thing under its new name: a link is still a link, not
    // a copy of the file it names.
    EXPECT_EQ(fs::symlink_status(aside[0]).type(), before.type());
    if (fs::is_regular_file(before)) {
        EXPECT_EQ(readFile(aside[0]), bytes);
    }
    const std::vector<Record> table = records(readFile(mFile));
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].shots, 250);

    // A second damaged file on the same second gets a name of its own.
    writeFile(mFile, "garbage");
    EXPECT_THAT(end(260).alert, HasSubstr("was damaged"));
    size_t count = 0;
    // The comparison counts as 1 or 0, so the sum is the number of names with the prefix.
    for (const fs::directory_entry& e : fs::directory_iterator(mFolder))
        count += e.path().filename().string().rfind("hall-of-fame.damaged-", 0) == 0;
    EXPECT_EQ(count, 2u);
}

// A valid record. Cases that use it as it stands are wrong in something else: the header before
// it, the number of lines, or their order.
const std::string kLine = "100\t200\t2026-01-02T03:04:05Z\tbob\n";

// Most cases break one rule and keep the others. The month 13 has the right shape and would pass
// parseLine(), but the game has to refuse it. The name of 33 bytes is one too long, and 50 shots
// after 100 are out of order. The function at the end names the tests, so the names must differ
// and hold letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    AddOn, DamagedHallOfFame,
    testing::Values(
        Damage{"Empty", [](const fs::path& f) { writeFile(f, ""); }},
        Damage{"Foreign", [](const fs::path& f) { writeFile(f, "<html>high scores</html>\n"); }},
        Damage{"Binary", [](const fs::path& f) { writeFile(f, std::string("\0\xff\x01zorp", 7)); }},
        Damage{"NewerFormat", [](const fs::path& f) { writeFile(f, "Zorpwack hall of fame 2\n" + kLine); }},
        Damage{"CutShort", [](const fs::path& f) { writeFile(f, kHeader + kLine.substr(0, kLine.size() - 3)); }},
        Damage{"NoFinalNewline", [](const fs::path& f) { writeFile(f, kHeader + kLine.substr(0, kLine.size() - 1)); }},
        Damage{"FifthField", [](const fs::path& f) { writeFile(f, kHeader + "100\t200\t2026-01-02T03:04:05Z\tbob\tx\n"); }},
        Damage{"HugeNumber", [](const fs::path& f) { writeFile(f, kHeader + "99999999999\t200\t2026-01-02T03:04:05Z\tb\n"); }},
        Damage{"SignedNumber", [](const fs::path& f) { writeFile(f, kHeader + "-5\t200\t2026-01-02T03:04:05Z\tb\n"); }},
        Damage{"BadDate", [](const fs::path& f) { writeFile(f, kHeader + "100\t200\t2026-13-02T03:04:05Z\tb\n"); }},
        Damage{"LongName", [](const fs::path& f) { writeFile(f, kHeader + "100\t200\t2026-01-02T03:04:05Z\t" + std::string(33, 'n') + "\n"); }},
        Damage{"OutOfOrder", [](const fs::path& f) { writeFile(f, kHeader + kLine + "50\t200\t2026-01-02T03:04:05Z\tb\n"); }},
        Damage{"ElevenLines",
               [](const fs::path& f) {
                   std::string text = kHeader;
                   // Equal shots are in order, so the eleventh line, one more than the table
                   // holds, is what is wrong.
                   for (int i = 0; i < 11; ++i)
                       text += kLine;
                   writeFile(f, text);
               }},
        Damage{"Huge", [](const fs::path& f) { writeFile(f, kHeader + std::string(1 << 20, '\n')); }},
        Damage{"Folder", [](const fs::path& f) { fs::create_directory(f); }},
        Damage{"Link",
               [](const fs::path& f) {
                   // The link leads to a valid table, so it is refused for being a link and not
                   // for what it holds.
                   writeFile(f.parent_path() / "elsewhere", kHeader + kLine);
                   fs::create_symlink(f.parent_path() / "elsewhere", f);
               }},
        Damage{"Fifo", [](const fs::path& f) { mkfifo(f.c_str(), 0644); }}),
    [](const auto& info) { return std::string(info.param.name); });

// As root, permissions do not stop writes: the game runs as nobody then,
// on a folder only root may write to.
TEST_F(HallOfFame, AFolderThatCannotBeWrittenLeavesTheOldTable)
{
    const std::string old = firstTable();
    std::vector<std::string> options;
    if (geteuid() == 0) {
        options = {"--as-nobody"};
        // mkdtemp made the root for its owner alone. Another user needs the execute permission on
        // each folder along the path to reach the file, and read permission on the file to show
        // the old records.
        fs::permissions(mRoot, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        fs::permissions(mData, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        fs::permissions(mFolder, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        fs::permissions(mFile, fs::perms::others_read, fs::perm_options::add);
    } else {
        // TearDown() gives the permission back, or the folder could not be emptied.
        fs::permissions(mFolder, fs::perms::owner_write, fs::perm_options::remove);
    }
    const Ending ending = end(100, options);
    EXPECT_EQ(ending.code, 0);
    EXPECT_THAT(ending.alert, HasSubstr(endText(100)));
    // The table as it would have been, and why it is not.
    EXPECT_THAT(ending.alert, HasSubstr(" 1. 100 shots, 200 zorps, alice, "));
    EXPECT_THAT(ending.alert, HasSubstr("This result could not be saved (locking " + mFolder.string() +
                                        "/hall-of-fame.lock: Permission denied)."));
    EXPECT_EQ(readFile(mFile), old);
}

TEST_F(HallOfFame, AFileWhereTheFolderGoesIsReported)
{
    fs::create_directories(mData);
    writeFile(mFolder, "not a folder");
    const Ending ending = end(100);
    EXPECT_EQ(ending.code, 0);
    EXPECT_THAT(ending.alert, HasSubstr("This result could not be saved (opening " + mFolder.string() +
                                        ": Not a directory)."));
    EXPECT_EQ(readFile(mFolder), "not a folder");
}

// A file-size limit stands for a full disk: the write fails half-way.
TEST_F(HallOfFame, AFileSizeLimitLeavesTheOldTable)
{
    const std::string old = firstTable();
    // The header takes 24 bytes and a record such as this one 35, so 40 bytes end inside the first
    // record. The old table was written by a game without the limit.
    const Ending ending = end(100, {"--fsize", "40"});
    // Going over the limit raises SIGXFSZ, which ends a process by default. The game has to live
    // on and report the error of the write.
    EXPECT_TRUE(ending.exited) << "signal " << ending.signal;
    EXPECT_EQ(ending.code, 0);
    EXPECT_THAT(ending.alert, HasSubstr("This result could not be saved (writing " + mFolder.string() +
                                        "/hall-of-fame.new: File too large)."));
    EXPECT_EQ(readFile(mFile), old);
    // The part that was written is removed, not left for the next game.
    EXPECT_FALSE(fs::exists(mFolder / "hall-of-fame.new"));
}

TEST_F(HallOfFame, ALinkWhereTheNewFileGoesIsNotFollowed)
{
    firstTable();
    const fs::path victim = mRoot / "victim";
    writeFile(victim, "precious\n");
    fs::create_symlink(victim, mFolder / "hall-of-fame.new");
    const Ending ending = end(100);
    EXPECT_THAT(ending.alert, HasSubstr("This game is number 1 in"));
    EXPECT_THAT(ending.alert, Not(HasSubstr("could not")));
    EXPECT_EQ(readFile(victim), "precious\n");
    EXPECT_EQ(records(readFile(mFile)).size(), 2u);
    // fs::exists on the path alone would follow a link. With symlink_status, a link still there
    // would be found whatever it leads to.
    EXPECT_FALSE(fs::exists(fs::symlink_status(mFolder / "hall-of-fame.new")));
}

}  // namespace
