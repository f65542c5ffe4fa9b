#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A line of text as coverage, ready to blend in any colour.
struct TextImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;
};

// The desktop's text face. Rendering goes through SDL2_ttf, so it belongs
// to the window's thread; the images it makes may be used anywhere.
class Font {
public:
    // Null when the face can't be loaded; callers then draw no text.
    static std::unique_ptr<Font> open(const char* path, int pointSize);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    TextImage render(const std::string& utf8) const;
    int height() const;
    int lineSkip() const;                       // from one line's top to the next
    int width(const std::string& utf8) const;  // of the rendered text, in pixels

    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

private:
    explicit Font(void* face) : mFace(face) {}
    void* mFace;
};

// Blends `text` in colour `argb` onto a 32-bit ARGB picture at (x, y),
// clipped to `clip` (left, top, right, bottom inclusive).
void blendText(uint32_t* pixels, int stride, const TextImage& text, int x, int y, uint32_t argb, int clipLeft,
               int clipTop, int clipRight, int clipBottom);

}  // namespace platform
