#include "platform/input/WindowCursor.h"

#include <SDL.h>

#include <vector>

#include "platform/input/Cursor.h"

namespace platform {
namespace {

SDL_Cursor* make(const Cursor& cursor, int factor)
{
    if (!cursor.IsValid())
        return nullptr;
    std::vector<uint32_t> pixels = cursor.Scaled(factor);
    const int width = cursor.Width() * factor, height = cursor.Height() * factor;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return nullptr;
    // The hot spot in the middle of its magnified pixel.
    SDL_Cursor* made =
        SDL_CreateColorCursor(surface, cursor.HotX() * factor + factor / 2, cursor.HotY() * factor + factor / 2);
    SDL_FreeSurface(surface);
    return made;
}

}  // namespace

WindowCursor::WindowCursor()
{
    // The usual arrow, themed by the desktop, rather than SDL's default,
    // which X draws as whatever the root window has.
    mArrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    mOwnArrow = mArrow != nullptr;
    if (!mArrow)
        mArrow = SDL_GetDefaultCursor();
}

WindowCursor::~WindowCursor()
{
    if (mMade)
        SDL_FreeCursor(mMade);
    if (mOwnArrow)
        SDL_FreeCursor(mArrow);
}

void WindowCursor::Show(const std::shared_ptr<const Cursor>& cursor, int factor)
{
    SDL_Cursor* stale = nullptr;
    if (cursor && (cursor != mSource || factor != mMadeFactor)) {
        stale = mMade;
        mMade = make(*cursor, factor);
        mSource = cursor;
        mMadeFactor = factor;
    }
    SDL_Cursor* wanted = cursor && mMade ? mMade : mArrow;
    if (wanted && wanted != mShown) {
        SDL_SetCursor(wanted);
        mShown = wanted;
    }
    // Freed once another is shown.
    if (stale) {
        if (mShown == stale)
            mShown = nullptr;
        SDL_FreeCursor(stale);
    }
}

}  // namespace platform
