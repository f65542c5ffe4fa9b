/*
 * Writes a picture to a PNG file on a background thread, one picture at a time. Save joins the
 * previous writer, then hands the pixels, names and time to a new thread running write. That
 * thread finds the pictures folder from the environment and the user-dirs.dirs file, creates the
 * subfolder, claims an unused file name, drops the alpha and encodes. Each failure along the way
 * is reported and ends that picture, and a file already begun is removed.
 */
#include "platform/present/Screenshots.h"

#include <errno.h>
#include <fcntl.h>
#include <png.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/core/ReportError.h"

namespace platform {
namespace {

// The settings file is a few lines; a larger one is not the desktop's.
constexpr size_t kMostUserDirsBytes = 64 * 1024;

bool isAbsolute(const char* path)
{
    return path && path[0] == '/';
}

// Tries HOME, then the password database, then "/", so the result is an absolute path whatever the
// environment holds.
std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); isAbsolute(home))
        return home;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && isAbsolute(found->pw_dir))
        return found->pw_dir;
    return "/";
}

// The file's bytes, when it is a regular file of a sensible size; a FIFO
// or a device in its place is never waited on.
std::string readSmallFile(const std::string& path)
{
    // O_NONBLOCK lets the open return at once on a FIFO without a writer; the type is checked on
    // the open descriptor, so it is the very file that gets read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string bytes;
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && size_t(status.st_size) <= kMostUserDirsBytes) {
        bytes.resize(size_t(status.st_size));
        const ssize_t got = read(fd, bytes.data(), bytes.size());
        // Cut to what really arrived: a failed read leaves an empty string, which PicturesFolder
        // treats as no setting.
        bytes.resize(got > 0 ? size_t(got) : 0);
    }
    close(fd);
    return bytes;
}

// XDG_PICTURES_DIR's value in user-dirs.dirs, which holds only
// XDG_xxx_DIR="$HOME/path" or XDG_xxx_DIR="/path", the path escaped as the
// shell would. Read, never run: anything else is no value. The last one counts.
std::string picturesLine(const std::string& text, const std::string& home)
{
    // The opening quote is part of the name matched, so an unquoted value is skipped.
    static const std::string kName = "XDG_PICTURES_DIR=\"";
    std::string found;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // On a blank line the search gives npos, and erase then empties the whole line.
        line.erase(0, line.find_first_not_of(" \t"));
        if (line.compare(0, kName.size(), kName) != 0)
            continue;
        std::string value;
        bool closed = false;
        for (size_t i = kName.size(); i < line.size(); ++i) {
            if (line[i] == '"') {
                // Only blanks or a carriage return may follow the closing quote; with other text
                // after it the line is ignored, and an earlier valid one still stands.
                closed = line.find_first_not_of(" \t\r", i + 1) == std::string::npos;
                break;
            }
            // A backslash is dropped and the character after it taken literally, so an escaped
            // quote does not end the value.
            if (line[i] == '\\' && i + 1 < line.size())
                ++i;
            value += line[i];
        }
        if (!closed)
            continue;
        // "$HOME" is 5 characters and the slash is kept: with home "/home/user", "$HOME/Shots"
        // becomes "/home/user/Shots".
        if (value == "$HOME" || value.compare(0, 6, "$HOME/") == 0)
            found = home + value.substr(5);
        else if (isAbsolute(value.c_str()))
            found = value;
    }
    return found;
}

// Runs on the writer thread.
void write(std::vector<uint32_t> argb, int width, int height, std::string folderName, std::string prefix,
           std::time_t when)
{
    const std::string folder = Screenshots::PicturesFolder() + "/" + folderName;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        reportError("screenshot", folder, error.message().c_str());
        return;
    }
    char stamp[32];
    std::tm local{};
    localtime_r(&when, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", &local);
    std::string path;
    int fd = -1;
    // The first try has no suffix, the second ends in "-2", up to "-999". O_EXCL makes checking
    // and creating one step, so two programs cannot claim the same name. Only EEXIST moves on to
    // the next number.
    for (int copy = 1; copy <= 999 && fd < 0; ++copy) {
        path = folder + "/" + prefix + "-" + stamp + (copy > 1 ? "-" + std::to_string(copy) : "") + ".png";
        // Never over a file, nor through a link.
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            reportError("screenshot", path, std::strerror(errno));
            return;
        }
    }
    if (fd < 0) {
        reportError("screenshot", path, std::strerror(EEXIST));
        return;
    }
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        reportError("screenshot", path, std::strerror(errno));
        // A failed fdopen leaves the descriptor open and still ours; once it succeeds, fclose
        // closes both.
        close(fd);
        unlink(path.c_str());
        return;
    }
    // Three bytes a pixel, alpha dropped: 0xFF102030 becomes 10 20 30. The encoder reads width x
    // height pixels from here, so argb must hold that many.
    std::vector<uint8_t> rgb(argb.size() * 3);
    for (size_t i = 0; i < argb.size(); ++i) {
        rgb[3 * i] = uint8_t(argb[i] >> 16);
        rgb[3 * i + 1] = uint8_t(argb[i] >> 8);
        rgb[3 * i + 2] = uint8_t(argb[i]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    // The row stride of 0 tells libpng that rows follow each other without padding.
    const bool written = png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr) != 0;
    // A full disk may only show when the last bytes go.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        reportError("screenshot", path, !written ? image.message : std::strerror(errno));
        unlink(path.c_str());
        return;
    }
    std::fprintf(stderr, "%s: screenshot: %s\n", program_invocation_short_name, path.c_str());
}

}  // namespace

Screenshots::~Screenshots()
{
    // Destroying a std::thread that is still joinable would end the program.
    if (mWriter.joinable())
        mWriter.join();
}

void Screenshots::Save(std::vector<uint32_t> argb, int width, int height, const std::string& folder,
                       const std::string& prefix)
{
    if (mWriter.joinable())
        mWriter.join();
    try {
        // std::thread keeps its own copies of both strings, so the caller's may go away meanwhile.
        // The time is taken here, not on the writer, so the name tells when the picture was asked
        // for. If no thread can start, mWriter stays empty and the next Save can try again.
        mWriter = std::thread(write, std::move(argb), width, height, folder, prefix, std::time(nullptr));
    } catch (const std::system_error& error) {
        reportError("screenshot", "", error.what());
    }
}

std::string Screenshots::PicturesFolder()
{
    const std::string home = homeFolder();
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::string config = isAbsolute(configHome) ? std::string(configHome) : home + "/.config";
    const std::string pictures = picturesLine(readSmallFile(config + "/user-dirs.dirs"), home);
    return pictures.empty() ? home + "/Pictures" : pictures;
}

}  // namespace platform
