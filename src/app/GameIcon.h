#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Directory;
}

// The window's icon, a GIF of zorpwack_img/ read with the game's own decoder.
// The icon is a nicety: a game without it still plays, so a missing file is
// passed over quietly and a damaged one costs one line on standard error.
class GameIcon {
public:
    static constexpr const char* kFileName = "zorpwack_icon.gif";

    // Reads the icon from the zorpwack_img/ folder beside the executable.
    bool loadBesideApp();
    // Reads it from `folder`.
    bool load(const platform::Directory& folder);
    // Turns GIF bytes into ARGB pixels; the reason for a refusal goes to `why`.
    bool decode(const std::vector<uint8_t>& bytes, std::string& why);

    // ARGB, transparent where the picture is.
    std::vector<uint32_t> TakePixels() { return std::move(mPixels); }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

private:
    std::vector<uint32_t> mPixels;
    int mWidth = 0;
    int mHeight = 0;
};
