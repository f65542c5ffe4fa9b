/*
 * Turns UTF-8 text into a coverage map with SDL2_ttf and mixes that map into ARGB pixels. A Font
 * holds one open face and one TTF_Init count from open until its destructor. render keeps only the
 * alpha of the drawn text, so the colour is chosen later, in blendText, which needs neither the
 * Font nor SDL.
 */
#include "platform/view/Font.h"

#include <SDL_ttf.h>

#include <algorithm>

namespace platform {

std::unique_ptr<Font> Font::open(const char* path, int pointSize)
{
    if (TTF_Init() != 0)
        return nullptr;
    TTF_Font* face = TTF_OpenFont(path, pointSize);
    if (!face) {
        // SDL2_ttf counts its starts: each successful TTF_Init needs one TTF_Quit, here or in the
        // destructor.
        TTF_Quit();
        return nullptr;
    }
    return std::unique_ptr<Font>(new Font(face));
}

Font::~Font()
{
    // The face goes first, since the last TTF_Quit shuts down the library that must close it.
    TTF_CloseFont(static_cast<TTF_Font*>(mFace));
    TTF_Quit();
}

int Font::height() const
{
    return TTF_FontHeight(static_cast<TTF_Font*>(mFace));
}

int Font::lineSkip() const
{
    return TTF_FontLineSkip(static_cast<TTF_Font*>(mFace));
}

int Font::width(const std::string& utf8) const
{
    int width = 0;
    if (!utf8.empty() && TTF_SizeUTF8(static_cast<TTF_Font*>(mFace), utf8.c_str(), &width, nullptr) != 0)
        return 0;
    return width;
}

TextImage Font::render(const std::string& utf8) const
{
    TextImage image;
    if (utf8.empty())
        return image;
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = TTF_RenderUTF8_Blended(static_cast<TTF_Font*>(mFace), utf8.c_str(), white);
    if (!surface)
        return image;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!argb)
        return image;
    image.width = argb->w;
    image.height = argb->h;
    image.alpha.resize(size_t(argb->w) * size_t(argb->h));
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        // Rows lie pitch bytes apart, which may be more than four times the width; the alpha array
        // is packed.
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            image.alpha[size_t(y) * size_t(argb->w) + size_t(x)] = uint8_t(row[x] >> 24);
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return image;
}

void blendText(uint32_t* pixels, int stride, const TextImage& text, int x, int y, uint32_t argb, int clipLeft,
               int clipTop, int clipRight, int clipBottom)
{
    int x0 = std::max(x, clipLeft);
    int y0 = std::max(y, clipTop);
    // Inclusive: text 10 wide at x 5 ends at 14. Empty text ends before it starts, so its alpha is
    // never indexed.
    int x1 = std::min(x + text.width - 1, clipRight);
    int y1 = std::min(y + text.height - 1, clipBottom);
    uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    for (int py = y0; py <= y1; ++py) {
        const uint8_t* coverage = &text.alpha[size_t(py - y) * size_t(text.width)];
        uint32_t* row = pixels + py * stride;
        for (int px = x0; px <= x1; ++px) {
            uint32_t a = coverage[px - x];
            if (a == 0)
                continue;
            uint32_t d = row[px];
            uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
            // Coverage 128 of black over white leaves 255 * 127 / 255 = 127.
            dr = (r * a + dr * (255 - a)) / 255;
            dg = (g * a + dg * (255 - a)) / 255;
            db = (b * a + db * (255 - a)) / 255;
            row[px] = 0xFF000000u | dr << 16 | dg << 8 | db;
        }
    }
}

}  // namespace platform
