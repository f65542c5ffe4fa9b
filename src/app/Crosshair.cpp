/*
 * Turns a drawing made of characters into ARGB pixels, top row first, and wraps them in a shared,
 * read-only cursor.
 */
#include "app/Crosshair.h"

#include <cstdint>
#include <vector>

namespace {

// Red, the near-black ink of the game's contours, white; '.' is clear.
// clang-format off
constexpr const char* kArt[] = {
    "......krk......",
    ".....kkrkk.....",
    "....krrrrrk....",
    "...krrkkkrrk...",
    "..krrkkrkkrrk..",
    ".krrk..k..krrk.",
    "kkrkk..k..kkrkk",
    "rrrkrkkwkkrkrrr",
    "kkrkk..k..kkrkk",
    ".krrk..k..krrk.",
    "..krrkkrkkrrk..",
    "...krrkkkrrk...",
    "....krrrrrk....",
    ".....kkrkk.....",
    "......krk......",
};
// clang-format on
constexpr int kSize = 15;

// The top byte is alpha: the three inks are fully opaque, and '.' falls to the default, 0, which
// is fully transparent.
uint32_t argbFor(char c)
{
    switch (c) {
    case 'r':
        return 0xFFFF0000u;
    case 'k':
        return 0xFF0A0A0Au;
    case 'w':
        return 0xFFFFFFFFu;
    default:
        return 0;
    }
}

}  // namespace

std::shared_ptr<const platform::Cursor> makeCrosshair()
{
    std::vector<uint32_t> pixels;
    pixels.reserve(kSize * kSize);
    for (const char* row : kArt)
        for (int x = 0; x < kSize; ++x)
            pixels.push_back(argbFor(row[x]));
    // The hot spot is 15 / 2 = 7 both ways: column 7 of row 7 is the drawing's single 'w'.
    return std::make_shared<const platform::Cursor>(std::move(pixels), kSize, kSize, kSize / 2, kSize / 2);
}
