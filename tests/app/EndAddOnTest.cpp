// The end of a game handed to the add-on of the add-on folder, or shown in
// the end alert (on standard error without a display) when it can't be used.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/CApplication.h"
#include "platform/files/Entry.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const char kEndAlert[] =
    "Zorpwack End\nAll zorps have been exterminated !\n\nGreat !\nBeside that, it tooks you only 250 shoots\n"
    "to kick these damned 200 zorps.\n\nHey, Joe, you're a true geek !\n";

struct AddOnCase {
    const char* name;
    std::function<void(const fs::path& folder)> install;
    bool pathLine;  // the add-on's file was found
    bool called;    // and its function ran, instead of the alert
};

void PrintTo(const AddOnCase& c, std::ostream* os) { *os << c.name; }

// A scratch folder with an empty add-on folder in it.
class AddOnFolder : public testing::Test {
protected:
    void SetUp() override { fs::create_directory(mRoot / "zorpwack_addon"); }

    // Ends a game of 200 zorps in 250 shots; what it wrote on standard output and error.
    void endGame(std::string& out, std::string& err)
    {
        CApplication application;
        platform::Entry entry;
        ASSERT_EQ(entry.SetTo((mRoot / "zorpwack_addon").string()), platform::kOk);
        ASSERT_EQ(application.mAddOnDir.SetTo(entry), platform::kOk);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        application.callEndAddOn(200, 250);
        std::fflush(stdout);
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
    }

    TempFolder mFolder{"zorpwack-addon"};
    const fs::path mRoot = mFolder.path();
};

class EndAddOn : public AddOnFolder, public testing::WithParamInterface<AddOnCase> {};

TEST_P(EndAddOn, CallsAUsableAddOnOrShowsTheEndAlert)
{
    const AddOnCase& c = GetParam();
    const fs::path folder = mRoot / "zorpwack_addon";
    c.install(folder);
    std::string out;
    std::string err;
    endGame(out, err);

    const std::string pathLine = "path for add on : " + (folder / "zorpwack_end").string() + "\n";
    EXPECT_EQ(out.find(pathLine) != std::string::npos, c.pathLine) << out;
    EXPECT_EQ(out.find("zorpwack_end_game: 200 zorps exterminated with 250 shots\n") != std::string::npos, c.called)
        << out;
    EXPECT_EQ(err.find(kEndAlert) != std::string::npos, !c.called) << err;
}

void copyAddOn(const char* from, const fs::path& to)
{
    fs::copy_file(from, to);
}

INSTANTIATE_TEST_SUITE_P(
    Application, EndAddOn,
    testing::Values(
        AddOnCase{"None", [](const fs::path&) {}, false, false},
        AddOnCase{"Sample", [](const fs::path& f) { copyAddOn(ZW_SAMPLE_ADDON, f / "zorpwack_end"); }, true, true},
        AddOnCase{"WithoutTheFunction", [](const fs::path& f) { copyAddOn(ZW_OTHER_ADDON, f / "zorpwack_end"); },
                  true, false},
        AddOnCase{"TextFile",
                  [](const fs::path& f) {
                      std::FILE* file = std::fopen((f / "zorpwack_end").c_str(), "w");
                      std::fputs("not an add-on\n", file);
                      std::fclose(file);
                  },
                  true, false},
        AddOnCase{"EmptyFile",
                  [](const fs::path& f) { std::fclose(std::fopen((f / "zorpwack_end").c_str(), "w")); }, true,
                  false},
        // A link in the folder is followed, as loading by path always did.
        AddOnCase{"LinkToTheSample",
                  [](const fs::path& f) {
                      copyAddOn(ZW_SAMPLE_ADDON, f.parent_path() / "elsewhere");
                      fs::create_symlink(f.parent_path() / "elsewhere", f / "zorpwack_end");
                  },
                  true, true},
        AddOnCase{"DanglingLink",
                  [](const fs::path& f) { fs::create_symlink(f.parent_path() / "nowhere", f / "zorpwack_end"); },
                  true, false},
        // Refused at once, not waited on for a writer.
        AddOnCase{"Fifo", [](const fs::path& f) { ASSERT_EQ(mkfifo((f / "zorpwack_end").c_str(), 0600), 0); }, true,
                  false},
        AddOnCase{"Folder", [](const fs::path& f) { fs::create_directory(f / "zorpwack_end"); }, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// "Hall of Fame..." is there only for an add-on with the function to show
// it; looking prints nothing, since the trace has no line for it.
TEST_F(AddOnFolder, OnlyAnAddOnThatShowsAHallOfFameOffersIt)
{
    const struct {
        const char* name;
        const char* addOn;  // null: none there
        bool offered;
    } cases[] = {
        {"none", nullptr, false},
        {"sample", ZW_SAMPLE_ADDON, false},
        {"no function at all", ZW_OTHER_ADDON, false},
        {"hall of fame", ZW_FAME_ADDON, true},
    };
    const fs::path file = mRoot / "zorpwack_addon" / "zorpwack_end";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        if (c.addOn)
            fs::copy_file(c.addOn, file);
        CApplication application;
        platform::Entry entry;
        ASSERT_EQ(entry.SetTo((mRoot / "zorpwack_addon").string()), platform::kOk);
        ASSERT_EQ(application.mAddOnDir.SetTo(entry), platform::kOk);
        testing::internal::CaptureStdout();
        EXPECT_EQ(application.offersFame(), c.offered);
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
}

// A game without the function for add-ons' alerts (as this test program
// is): the hall of fame still loads, and shows its text on standard output.
TEST_F(AddOnFolder, HallOfFameFallsBackToStandardOutputWithoutTheGameFunction)
{
    fs::copy_file(ZW_FAME_ADDON, mRoot / "zorpwack_addon" / "zorpwack_end");
    const char* data = std::getenv("XDG_DATA_HOME");
    const std::string saved = data ? data : "";
    setenv("XDG_DATA_HOME", (mRoot / "data").c_str(), 1);
    std::string out;
    std::string err;
    endGame(out, err);
    if (data)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");

    EXPECT_NE(out.find(std::string(kEndAlert).substr(0, sizeof kEndAlert - 2) + "\n\nHall of fame\n 1. 250 shots"),
              std::string::npos)
        << out;
    EXPECT_EQ(err.find("Zorpwack End"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_regular_file(mRoot / "data" / "zorpwack" / "hall-of-fame"));
}

// The end-of-game message as the engine posts it, and as another program
// might: the shots fill the text's first number, the zorps its second, and
// a missing field counts as 0.
TEST(EndOfGame, MessageFieldsReachTheEndText)
{
    struct Exposed : CApplication {
        using CApplication::MessageReceived;
    };
    struct Case {
        bool zorp;
        bool shoot;
        const char* text;
    } cases[] = {
        {true, true, "only 250 shoots\nto kick these damned 200 zorps."},
        {false, true, "only 250 shoots\nto kick these damned 0 zorps."},
        {true, false, "only 0 shoots\nto kick these damned 200 zorps."},
        {false, false, "only 0 shoots\nto kick these damned 0 zorps."},
    };
    Exposed application;  // no add-on folder: always the alert
    for (const Case& c : cases) {
        platform::Message message(CApplication::kMsgEndOfGame);
        if (c.zorp)
            message.AddInt32("zorp", 200);
        if (c.shoot)
            message.AddInt32("shoot", 250);
        testing::internal::CaptureStderr();
        application.MessageReceived(&message);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.text), std::string::npos) << err;
    }
}

}  // namespace
