/*
 * Checks where screenshots go and what F12 writes there. Each test runs with a scratch home
 * folder, whose user-dirs.dirs file decides the pictures folder. The window tests push F12 through
 * SDL's queue, wait with Sync for the window's thread, then end the window with Quit before they
 * look at its output. Saved files are decoded again and compared with the frame copied before the
 * presses, and what is written to standard error is checked to the line.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "SdlInput.h"
#include "platform/present/Screenshots.h"
#include "platform/view/View.h"
#include "platform/window/Window.h"
#include "support/TempFolder.h"
#include "support/TestSupport.h"

using platform::Rect;
using platform::Screenshots;

namespace {

// HOME and XDG_CONFIG_HOME point into a scratch folder while a test runs.
class Desktop : public testing::Test {
protected:
    // Both variables are saved before either is changed. With XDG_CONFIG_HOME unset, the lookup
    // falls back to .config in the scratch home, so the real desktop's settings can't reach a
    // test.
    void SetUp() override
    {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            // The value is copied, since setenv and unsetenv may invalidate the pointer getenv
            // gave. An empty optional means the variable was not set, which is not the same as set
            // to nothing.
            mSaved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        mHome = mFolder.path() + "/home";
        std::filesystem::create_directories(mHome + "/.config");
        setenv("HOME", mHome.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override
    {
        // A variable that was not set before is removed again, not left behind as an empty one.
        for (const auto& [name, value] : mSaved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
    // A failed write marks the test as failed but returns only from this helper; the test body
    // goes on.
    void userDirs(const std::string& text) { ASSERT_TRUE(writeFile(mHome + "/.config/user-dirs.dirs", text)); }

    TempFolder mFolder;
    std::string mHome;
    std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

// Counts the keys that reach it.
class KeyView : public platform::View {
public:
    explicit KeyView(Rect frame) : View(frame, "keys") {}
    void KeyDown(const char*, int32_t) override { ++keys; }
    int keys = 0;  // window thread
};

// The PNG file's pixels as ARGB, and its size; empty when it can't be read.
std::vector<uint32_t> readPng(const std::string& path, int& width, int& height)
{
    png_image image{};
    // libpng refuses the image unless the version is set and the rest is zero before reading
    // begins.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    // The format must be chosen before PNG_IMAGE_SIZE, which counts the bytes by it: three for
    // each pixel here.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, which the loop below relies on.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return {};
    // The sizes are written on success only; after a failure the caller's values stand.
    width = int(image.width);
    height = int(image.height);
    std::vector<uint32_t> argb(rgb.size() / 3);
    // The alpha is set to opaque so that the words compare equal to the frame's: the bytes C8 28
    // 0A become 0xFFC8280A.
    for (size_t i = 0; i < argb.size(); ++i)
        argb[i] = 0xFF000000u | uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return argb;
}

}  // namespace

// The folder `xdg-user-dir PICTURES` names, read from the desktop's file and
// never run as the shell would.
TEST_F(Desktop, ThePicturesFolderIsTheDesktopsOrElsePicturesAtHome)
{
    struct Case {
        const char* name;
        const char* userDirs;  // null: no file
        std::string expected;  // after the home folder, unless absolute
    };
    // Only a quoted, closed value that is absolute or starts with $HOME counts; whatever else
    // stands there gives Pictures at home. In the "escaped" case the file holds \" and \$, which
    // lose their backslashes, so the second $HOME stays as plain text. In "the last one counts"
    // the commented line is skipped, and of /a and /b the later wins, although it is indented.
    const Case cases[] = {
        {"no file", nullptr, "/Pictures"},
        {"below home", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/Bilder"},
        {"home itself", "XDG_PICTURES_DIR=\"$HOME/\"\n", "/"},
        {"absolute", "XDG_PICTURES_DIR=\"/srv/shots\"\n", "=/srv/shots"},
        {"escaped", "XDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\" \\$HOME\"\n", "/My \"Shots\" $HOME"},
        {"the last one counts", "# XDG_PICTURES_DIR=\"/no\"\nXDG_PICTURES_DIR=\"/a\"\n  XDG_PICTURES_DIR=\"/b\"\n",
         "=/b"},
        {"a command is not run", "XDG_PICTURES_DIR=\"$(touch /tmp/x)\"\n", "/Pictures"},
        {"unquoted", "XDG_PICTURES_DIR=$HOME/Bilder\n", "/Pictures"},
        {"relative", "XDG_PICTURES_DIR=\"Bilder\"\n", "/Pictures"},
        {"unclosed", "XDG_PICTURES_DIR=\"/a\n", "/Pictures"},
        {"another variable", "XDG_PICTURES_DIRS=\"/a\"\nMY_XDG_PICTURES_DIR=\"/b\"\n", "/Pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a case with no file would read the one an earlier case left.
        std::filesystem::remove(mHome + "/.config/user-dirs.dirs");
        if (c.userDirs)
            userDirs(c.userDirs);
        // A leading = marks a path to take as it is: "=/srv/shots" expects /srv/shots, while
        // "/Bilder" expects Bilder in the scratch home.
        const std::string expected = c.expected[0] == '=' ? c.expected.substr(1) : mHome + c.expected;
        EXPECT_EQ(Screenshots::PicturesFolder(), expected);
    }

    // XDG_CONFIG_HOME when absolute; a folder where the file goes is no file.
    const std::string config = mFolder.path() + "/config";
    // This makes a folder with the very name of the file, which must count as no file; it has to
    // be removed before the real file can be written.
    std::filesystem::create_directories(config + "/user-dirs.dirs");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(Screenshots::PicturesFolder(), mHome + "/Pictures");
    std::filesystem::remove(config + "/user-dirs.dirs");
    ASSERT_TRUE(writeFile(config + "/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Shots\"\n"));
    EXPECT_EQ(Screenshots::PicturesFolder(), mHome + "/Shots");
    userDirs("XDG_PICTURES_DIR=\"$HOME/Home\"\n");
    // A relative value is ignored, so the file in the home's .config is read again, not the one in
    // the config folder.
    setenv("XDG_CONFIG_HOME", "config", 1);
    EXPECT_EQ(Screenshots::PicturesFolder(), mHome + "/Home");
}

// F12 belongs to the window: each press saves the frame as it is, never
// over another file, and says where; a held key saves once; no view hears it.
TEST_F(Desktop, F12SavesTheFrameAsAPngInThePicturesFolder)
{
    userDirs("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    auto* window = new platform::Window(Rect(0, 0, 159, 89), "shots");
    auto* view = new KeyView(Rect(10, 20, 109, 69));
    view->SetViewColor({200, 40, 10, 255});
    window->AddChild(view);
    view->MakeFocus();
    // A place with a slash in it and the parent folder are both refused, so pictures stay in one
    // folder directly below the pictures folder.
    EXPECT_FALSE(window->SetScreenshotPlace("Games/Shots", "shot"));
    EXPECT_FALSE(window->SetScreenshotPlace("..", "shot"));
    ASSERT_TRUE(window->SetScreenshotPlace("Shots", "shot"));
    window->Show();
    ASSERT_FALSE(window->IsHidden());
    // The view must be painted before the frame is copied, as this copy is what each picture is
    // compared with.
    ASSERT_TRUE(window->Sync());
    std::vector<uint32_t> frame;
    int width = 0, height = 0;
    window->CopyFrame(frame, width, height);

    testing::internal::CaptureStderr();
    // Four key-downs, the second a repeat as from a held key, so three pictures are due.
    for (bool repeat : {false, true, false, false}) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = window->SdlWindowId();
        e.key.repeat = repeat;
        e.key.keysym.sym = SDLK_F12;
        SDL_PushEvent(&e);
    }
    ASSERT_TRUE(window->Sync());
    EXPECT_EQ(view->keys, 0);
    window->Quit();  // waits for the last picture
    const std::string err = testing::internal::GetCapturedStderr();

    const std::string folder = mHome + "/Bilder/Shots";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(names.size(), 3u) << err;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Presses within one second would share a name, so the later ones get -2 and -3; the
        // suffix is absent where the clock has moved on.
        EXPECT_TRUE(containsMatch(name, R"(^shot-\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d(-[23])?\.png$)"));
        EXPECT_EQ(countOf(err, "window_tests: screenshot: " + folder + "/" + name + "\n"), 1u) << err;
        int pngWidth = 0, pngHeight = 0;
        const std::vector<uint32_t> pixels = readPng(folder + "/" + name, pngWidth, pngHeight);
        EXPECT_EQ(pngWidth, width);
        EXPECT_EQ(pngHeight, height);
        EXPECT_TRUE(pixels == frame);
    }
    // Three line ends in all: the three lines matched above and nothing else.
    EXPECT_EQ(countOf(err, "\n"), 3u) << err;
}

// A folder that can't be made costs one line saying why; the window goes on.
TEST_F(Desktop, AnUnwritablePicturesFolderIsOneLineOnStandardError)
{
    // A plain file stands where a parent folder is needed, so making the folders below it fails
    // with "Not a directory", whoever runs the test.
    ASSERT_TRUE(writeFile(mHome + "/file", "not a folder"));
    userDirs("XDG_PICTURES_DIR=\"$HOME/file/Pictures\"\n");
    auto* window = new platform::Window(Rect(0, 0, 63, 63), "shots");
    auto* view = new KeyView(Rect(0, 0, 63, 63));
    window->AddChild(view);
    view->MakeFocus();
    ASSERT_TRUE(window->SetScreenshotPlace("Shots", "shot"));
    window->Show();
    ASSERT_FALSE(window->IsHidden());

    testing::internal::CaptureStderr();
    sdlinput::key(*window, SDLK_F12);
    ASSERT_TRUE(window->Sync());
    // Escape shows that the window still handles keys after the failure. The count of 1 below is
    // this key alone, as F12 never reaches the view.
    sdlinput::key(*window, SDLK_ESCAPE);
    ASSERT_TRUE(window->Sync());
    EXPECT_EQ(view->keys, 1);
    window->Quit();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "window_tests: screenshot: " + mHome + "/file/Pictures/Shots: Not a directory\n");
}
