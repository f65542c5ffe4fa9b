/*
 * Checks how entries, folders and files are found, opened, read and refused. The fixture builds a
 * small tree for each test and opens its root as dir. The tests look a name up to get an Entry and
 * hand that to a Directory or File, or read by name in one step. Success is compared with kOk,
 * while a refusal need only be negative, so the exact error code is left open.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/files/Directory.h"
#include "platform/files/Entry.h"
#include "platform/files/File.h"
#include "support/TempFolder.h"

using namespace platform;

namespace {

// A scratch folder holding sounds/, blob, and links pointing at both.
class FilesTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can rely on the tree and
    // on dir being open.
    void SetUp() override
    {
        ASSERT_EQ(mkdir((root + "/sounds").c_str(), 0755), 0);
        // The length is given because the first byte is zero: taken as a C string, the text would
        // end there and the file would be empty.
        std::ofstream(root + "/blob", std::ios::binary) << std::string("\x00\x01zorp", 6);
        std::ofstream(root + "/sounds/a_8", std::ios::binary) << "abc";
        ASSERT_EQ(symlink((root + "/sounds").c_str(), (root + "/sound_link").c_str()), 0);
        ASSERT_EQ(symlink((root + "/blob").c_str(), (root + "/blob_link").c_str()), 0);
        Entry entry;
        ASSERT_EQ(entry.SetTo(root), kOk);
        ASSERT_EQ(dir.SetTo(entry), kOk);
    }

    // The order of these members matters: root is read from folder, and since destruction runs
    // backwards, dir goes before the folder it has open.
    TempFolder folder{"zw_files"};
    const std::string root = folder.path();
    Directory dir;
};

}  // namespace

TEST(Files, AppFileIsThisTestBesideItsFolder)
{
    Entry app, parent;
    ASSERT_EQ(Entry::AppFile(app), kOk);
    // Holds only while the test program is built under this name.
    EXPECT_EQ(app.Leaf(), "platform_tests");
    ASSERT_EQ(app.GetParent(parent), kOk);
    EXPECT_TRUE(parent.IsDirectory());
    EXPECT_EQ(parent.Path() + "/platform_tests", app.Path());
}

TEST_F(FilesTest, FindsFoldersAndReadsWholeFiles)
{
    Entry sounds;
    ASSERT_EQ(dir.FindEntry("sounds", sounds), kOk);
    EXPECT_TRUE(sounds.IsDirectory());
    Directory soundDir;
    ASSERT_EQ(soundDir.SetTo(sounds), kOk);
    EXPECT_EQ(soundDir.Path(), root + "/sounds");

    std::vector<uint8_t> bytes;
    ASSERT_EQ(soundDir.ReadFile("a_8", bytes), kOk);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abc");
    // bytes still holds "abc" here, so the exact match below shows that a read replaces the old
    // content and does not append.
    ASSERT_EQ(dir.ReadFile("blob", bytes), kOk);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 1, 'z', 'o', 'r', 'p'}));

    Entry blob;
    File file;
    off_t size = 0;
    ASSERT_EQ(dir.FindEntry("blob", blob), kOk);
    ASSERT_EQ(file.SetTo(blob), kOk);
    ASSERT_EQ(file.GetSize(size), kOk);
    EXPECT_EQ(size, 6);
}

TEST_F(FilesTest, LinksAreFoundButNeverFollowed)
{
    Entry link;
    ASSERT_EQ(dir.FindEntry("sound_link", link), kOk);
    EXPECT_TRUE(link.IsLink());
    Directory viaLink;
    // The link's target is a real folder, so only the link itself can be the reason for the
    // refusal.
    EXPECT_LT(viaLink.SetTo(link), 0);
    EXPECT_FALSE(viaLink.IsOpen());

    ASSERT_EQ(dir.FindEntry("blob_link", link), kOk);
    File file;
    EXPECT_LT(file.SetTo(link), 0);
    std::vector<uint8_t> bytes{9};
    EXPECT_LT(dir.ReadFile("blob_link", bytes), 0);
    EXPECT_EQ(bytes, std::vector<uint8_t>{9});  // untouched on failure
}

TEST_F(FilesTest, RefusesNamesThatLeaveTheFolderAndWrongKinds)
{
    Entry entry;
    // "sounds/a_8" does exist, so its refusal shows that a name must be a single step inside the
    // folder.
    for (const char* name : {"missing", "sounds/a_8", "..", ".", "", "../etc"})
        EXPECT_LT(dir.FindEntry(name, entry), 0) << name;
    std::vector<uint8_t> bytes;
    EXPECT_LT(dir.ReadFile("sounds", bytes), 0);  // a folder is not a file
    Entry blob;
    ASSERT_EQ(dir.FindEntry("blob", blob), kOk);
    Directory notAFolder;
    EXPECT_LT(notAFolder.SetTo(blob), 0);
    Directory closed;
    EXPECT_LT(closed.FindEntry("blob", entry), 0);

    // A FIFO where a file is expected is refused without waiting for a writer.
    ASSERT_EQ(mkfifo((root + "/fifo").c_str(), 0644), 0);
    Entry fifo;
    // Looking the FIFO up succeeds; it is opening or reading it that must fail.
    ASSERT_EQ(dir.FindEntry("fifo", fifo), kOk);
    File file;
    EXPECT_LT(file.SetTo(fifo), 0);
    EXPECT_LT(dir.ReadFile("fifo", bytes), 0);
}
