// The settings' text, and the file that keeps it between runs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "support/TempFolder.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The tests read over these values, so a key that the code forgot to set shows up as a leftover.
Settings changed()
{
    Settings s;
    s.fullScreen = true;
    s.scale = 3;
    s.marbo = true;
    s.volume = 4;
    s.muted = true;
    s.fill = true;
    return s;
}

TEST(Settings, TheTextGivesBackWhatWasWrittenAndWhatPeopleType)
{
    struct Case {
        std::string text;
        Settings expected;
    };
    // The expected values start from the defaults, which is what a key absent from the text must
    // come to.
    Settings volume4Muted;
    volume4Muted.volume = 4;
    volume4Muted.muted = true;
    Settings fullAt3;
    fullAt3.fullScreen = true;
    fullAt3.scale = 3;
    const Case cases[] = {
        {"", Settings()},
        {Settings().format(), Settings()},
        {changed().format(), changed()},
        {"screen=full\nscale = 3\n", fullAt3},
        // Spaces, tabs, a carriage return, comments and blank lines; no final newline.
        {"  volume\t=\t4  \r\n# volume = 9, \xC3\xA9t\xC3\xA9\n\n   \nmute = yes", volume4Muted},
        {"scale = auto\nfill = no\ngraphics = tvk\n", Settings()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts from other values on purpose: an empty text has to bring back the defaults, not
        // leave what was there.
        Settings read = changed();
        std::string why;
        EXPECT_TRUE(read.parse(c.text, why)) << why;
        EXPECT_EQ(read, c.expected);
    }
    // The header explains every key.
    const std::string text = Settings().format();
    for (const char* key : {"screen", "scale", "graphics", "volume", "mute", "fill"})
        EXPECT_NE(text.find("#   " + std::string(key) + " "), std::string::npos) << key;
}

TEST(Settings, ADamagedTextSaysWhereAndChangesNothing)
{
    struct Case {
        std::string text;
        std::string why;
    };
    const Case cases[] = {
        {"colour = red\n", "line 1: unknown key"},
        {"volume = 5\nvolume = 6\n", "line 2: volume given twice"},
        {"# fine\nscreen full\n", "line 2: no '='"},
        {"volume = 11\n", "line 1: volume takes 1 to 10"},
        {"volume = -1\n", "line 1: volume takes 1 to 10"},
        {"volume = 100000000000000000000\n", "line 1: volume takes 1 to 10"},
        {"volume =\n", "line 1: volume takes 1 to 10"},
        {"scale = 0\n", "line 1: scale takes auto (the largest that fits) or 1 to 16: the window's factor"},
        {"screen = Full\n", "line 1: screen takes window or full"},
        {"mute = yes please\n", "line 1: mute takes no or yes"},
        {std::string("mute = no\n\0\xFF\x01", 13), "line 2: a control byte"},
        {"volume = 5\x1B[31m\n", "line 1: a control byte"},
        {"# \x7F\n", "line 1: a control byte"},
        {"volume = 5\r\r\n", "line 1: a control byte"},
        {std::string(Settings::kMaxBytes + 1, '\n'), "longer than 4096 bytes"},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters, so that a failure does not print thousands of blank lines.
        SCOPED_TRACE(c.text.substr(0, 40));
        Settings read = changed();
        std::string why;
        EXPECT_FALSE(read.parse(c.text, why));
        EXPECT_EQ(why, c.why);
        // All or nothing: in "volume = 5" followed by "volume = 6" the first line is good, yet the
        // volume stays at the 4 it had.
        EXPECT_EQ(read, changed());
    }
    // As long as a settings file may be, and no longer.
    std::string why;
    Settings read;
    // Exactly 4096 bytes pass; the last case above has one more and is refused.
    EXPECT_TRUE(read.parse(std::string(Settings::kMaxBytes, '\n'), why)) << why;
}

// XDG_CONFIG_HOME and HOME set for one test, restored after it.
class SettingsFolder : public testing::Test {
protected:
    void SetUp() override
    {
        save("XDG_CONFIG_HOME");
        save("HOME");
        setenv("XDG_CONFIG_HOME", mConfig.c_str(), 1);
    }
    void TearDown() override
    {
        // A variable that was not set is removed again, since setting it to an empty string would
        // not be the same.
        for (const auto& [name, value] : mSaved)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }
    void save(const char* name)
    {
        // The text is copied at once, because a later setenv may change or free what getenv points
        // to.
        const char* value = std::getenv(name);
        mSaved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    // Loads the file; what it said on standard error.
    std::string load(Settings& settings)
    {
        testing::internal::CaptureStderr();
        // Uses a new SettingsFile each time, as a new run of the game would, so nothing can come
        // from the memory of the object that saved.
        settings = SettingsFile().load();
        return testing::internal::GetCapturedStderr();
    }

    // Members are made in the order they stand in: the folder has to come before the paths, as
    // each is built from the one above it.
    TempFolder mFolder{"zorpwack-settings"};
    const fs::path mConfig = fs::path(mFolder.path()) / "config";
    const fs::path mZorpwack = mConfig / "zorpwack";
    const fs::path mFile = mZorpwack / "settings";
    std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

TEST_F(SettingsFolder, SavedSettingsComeBackFromAPrivateFolder)
{
    Settings read;
    EXPECT_EQ(load(read), "");  // none yet: the defaults, quietly
    EXPECT_EQ(read, Settings());
    // Loading makes no folder; the first save does.
    EXPECT_FALSE(fs::exists(mZorpwack));

    SettingsFile file;
    EXPECT_EQ(file.path(), mFile.string());
    ASSERT_TRUE(file.save(changed()));
    EXPECT_EQ(fs::status(mZorpwack).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(readFile(mFile), changed().format());
    EXPECT_EQ(load(read), "");
    EXPECT_EQ(read, changed());

    // A new file left by a game that died, even a link, is cleared; what a link names is untouched.
    const fs::path victim = fs::path(mFolder.path()) / "victim";
    writeFile(victim, "precious\n");
    fs::create_symlink(victim, mZorpwack / "settings.new");
    // The same object saves a second time, now with the link in its way.
    ASSERT_TRUE(file.save(Settings()));
    EXPECT_EQ(readFile(victim), "precious\n");
    EXPECT_EQ(load(read), "");
    EXPECT_EQ(read, Settings());
    // Looks at the link itself, so one left behind would be found.
    EXPECT_FALSE(fs::exists(fs::symlink_status(mZorpwack / "settings.new")));
}

TEST_F(SettingsFolder, ARelativeConfigHomeGivesWayToTheHomeFolder)
{
    // Set after SetUp(), which has saved the old values of both variables, so TearDown() undoes
    // this too.
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    setenv("HOME", (fs::path(mFolder.path()) / "home").c_str(), 1);
    SettingsFile file;
    EXPECT_EQ(file.path(), (fs::path(mFolder.path()) / "home/.config/zorpwack/settings").string());
    ASSERT_TRUE(file.save(changed()));
    EXPECT_EQ(SettingsFile().load(), changed());
}

TEST_F(SettingsFolder, AFileWhereTheFolderGoesIsReportedInOneLine)
{
    fs::create_directories(mConfig);
    writeFile(mZorpwack, "not a folder");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SettingsFile().save(changed()));
    const std::string err = testing::internal::GetCapturedStderr();
    // program_invocation_short_name is glibc's name of the running program without its folder, so
    // the test does not depend on what its binary is called. The path in the message is the
    // folder's, as that is where the save fails.
    EXPECT_EQ(err, std::string(program_invocation_short_name) + ": cannot save the settings: " + mZorpwack.string() +
                       ": Not a directory\n");
    EXPECT_EQ(readFile(mZorpwack), "not a folder");
}

// Like the cases of the hall of fame, with the reason the game must give between the brackets of
// its message.
struct Damage {
    const char* name;
    std::function<void(const fs::path& file)> make;
    const char* why;
};

void PrintTo(const Damage& d, std::ostream* os)
{
    *os << d.name;
}

// Takes the folders and the environment from the fixture and the case from GoogleTest, which runs
// the test below once for each.
class DamagedSettings : public SettingsFolder, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedSettings, AreKeptAsideInOneLineAndTheDefaultsStart)
{
    fs::create_directories(mZorpwack);
    GetParam().make(mFile);
    const fs::file_status before = fs::symlink_status(mFile);
    // Files alone are read. Opening the fifo would wait for a writer that never comes.
    const std::string bytes = fs::is_regular_file(before) ? readFile(mFile) : "";

    // Other values than the defaults, so that the check after loading proves the defaults were put
    // in place.
    Settings read = changed();
    const std::string err = load(read);
    EXPECT_EQ(read, Settings());
    const std::string said = std::string(program_invocation_short_name) + ": settings: " + mFile.string() +
                             ": damaged (" + GetParam().why + "): kept as settings.damaged-";
    EXPECT_EQ(err.rfind(said, 0), 0u) << err;
    // The first newline is the last character, so there is exactly one line.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_NE(err.find(", using the defaults\n"), std::string::npos) << err;

    // As it was, under the dated name the line gives.
    const std::string aside = err.substr(said.size() - std::string("settings.damaged-").size());
    const fs::path kept = mZorpwack / aside.substr(0, aside.find(','));
    EXPECT_EQ(fs::symlink_status(kept).type(), before.type());
    if (fs::is_regular_file(before)) {
        EXPECT_EQ(readFile(kept), bytes);
    }
    // The damaged entry was moved, not copied, which leaves the name free for the next save.
    EXPECT_FALSE(fs::exists(fs::symlink_status(mFile)));
    // The next change is saved in its place.
    ASSERT_TRUE(SettingsFile().save(changed()));
    EXPECT_EQ(load(read), "");
    EXPECT_EQ(read, changed());
}

// Each case pairs the damage with its reason. The text that is too long is a valid comment in all
// but its length, so the size is what it is refused for.
INSTANTIATE_TEST_SUITE_P(
    File, DamagedSettings,
    testing::Values(Damage{"UnknownKey", [](const fs::path& f) { writeFile(f, "volume = 3\ncolour = red\n"); },
                           "line 2: unknown key"},
                    Damage{"BadValue", [](const fs::path& f) { writeFile(f, "graphics = crayon\n"); },
                           "line 1: graphics takes tvk or marbo"},
                    Damage{"BinaryJunk",
                           [](const fs::path& f) {
                               // The literal is in two parts because the E would otherwise be read
                               // as another digit of \x7F. The length of 9 keeps the two zero
                               // bytes at the end.
                               writeFile(f, std::string("\x7F"
                                                        "ELF\x02\x01\x01\0\0",
                                                        9));
                           },
                           "line 1: a control byte"},
                    Damage{"TooLong", [](const fs::path& f) { writeFile(f, "# " + std::string(1 << 20, 'x') + "\n"); },
                           "longer than 4096 bytes"},
                    Damage{"Folder", [](const fs::path& f) { fs::create_directory(f); }, "not a regular file"},
                    Damage{"Fifo", [](const fs::path& f) { mkfifo(f.c_str(), 0600); }, "not a regular file"},
                    Damage{"Link",
                           [](const fs::path& f) {
                               // The file the link leads to would load well by itself, so the link
                               // is the damage.
                               writeFile(f.parent_path() / "elsewhere", "volume = 2\n");
                               fs::create_symlink(f.parent_path() / "elsewhere", f);
                           },
                           "a link, not a file"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
