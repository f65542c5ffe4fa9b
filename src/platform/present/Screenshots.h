#pragma once
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// Saves a window's pictures as PNG files in the desktop's pictures folder,
// on a thread of its own, so that the window never waits for the disk.
// Where each one went, or why it could not be written, is one line on
// standard error.
class Screenshots {
public:
    Screenshots() = default;
    // Waits for the picture being written.
    ~Screenshots();
    Screenshots(const Screenshots&) = delete;
    Screenshots& operator=(const Screenshots&) = delete;

    // Saves `argb` (`width` x `height`) as
    // <pictures>/<folder>/<prefix>-<year>-<month>-<day>-<hour>-<minute>-<second>.png,
    // at the local time of the call, with "-2", "-3"... when the name is
    // taken: no file is ever overwritten. Returns once the previous picture
    // is written, without waiting for this one.
    void Save(std::vector<uint32_t> argb, int width, int height, const std::string& folder, const std::string& prefix);

    // The desktop's pictures folder, as `xdg-user-dir PICTURES` has it:
    // XDG_PICTURES_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when
    // that is unset or not absolute), else ~/Pictures.
    static std::string PicturesFolder();

private:
    std::thread mWriter;
};

}  // namespace platform
