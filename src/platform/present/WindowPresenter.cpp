/*
 * Shows a fixed-size ARGB frame in an SDL window, drawing through mScaler into the window's
 * surface. For each frame the caller tries DrawParts and, when that returns false, calls
 * DrawWhole; or it draws straight into the pixels from FrameInPlace and reports the changes to
 * ShowInPlace. These only record what changed, in mUpdates or mDrawnWhole, and Show then puts it
 * on the screen and clears the record. A resize, full screen or fill change goes through fit,
 * which sets mClearBorder so that the next frame is drawn whole.
 */
#include "platform/present/WindowPresenter.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/core/Pages.h"
#include "platform/present/Display.h"

namespace platform {
namespace {

// Set before windows are opened.
std::atomic<int> gStartScale{0};
std::atomic<bool> gStartFullScreen{false};

}  // namespace

WindowPresenter::WindowPresenter(int width, int height) : mWidth(width), mHeight(height) {}

WindowPresenter::~WindowPresenter()
{
    if (mWindow)
        SDL_DestroyWindow(mWindow);
}

void WindowPresenter::SetStartPresentation(int scale, bool fullScreen)
{
    // A negative scale becomes 0, for which the desktop's display picks the largest factor that
    // fits.
    gStartScale.store(std::max(0, scale));
    gStartFullScreen.store(fullScreen);
}

bool WindowPresenter::Open(const std::string& title, int x, int y)
{
    mWindow = Display::OpenWindow(title.c_str(), mWidth, mHeight, gStartScale.load(), x, y,
                                  SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!mWindow)
        return false;
    mWindowId = SDL_GetWindowID(mWindow);
    mConnectionFd = Display::ConnectionFd(mWindow);
    // Room for the most areas a frame can change in, so that presenting never allocates.
    mUpdates.reserve(size_t(mWidth / DirtyTiles::kTileWidth / 2 + 1) * size_t(mHeight / DirtyTiles::kTileHeight + 1));
    // In points, so the user cannot shrink the window below one point for each frame pixel.
    SDL_SetWindowMinimumSize(mWindow, mWidth, mHeight);
    fit();
    // After fit, since SetFullScreen fits again only if the state really changed. A refusal is
    // ignored: the window stays open as it is.
    if (gStartFullScreen.load())
        SetFullScreen(true);
    return true;
}

void WindowPresenter::SetIcon(const std::vector<uint32_t>& argb, int width, int height)
{
    // SDL copies the pixels; the surface only borrows them meanwhile.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb.data()), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon)
        return;  // the window simply goes without
    SDL_SetWindowIcon(mWindow, icon);
    SDL_FreeSurface(icon);
}

bool WindowPresenter::SetFullScreen(bool fullScreen)
{
    const bool was = mFullScreen;
    // Display updates mFullScreen itself where it tracks the state. In the browser it stays
    // untouched, so no fit follows here.
    if (!Display::SetFullScreen(mWindow, fullScreen, mFullScreen))
        return false;
    if (mFullScreen != was)
        fit();
    return true;
}

bool WindowPresenter::IsFullScreen() const
{
    return Display::IsFullScreen(mFullScreen);
}

int WindowPresenter::CursorFactor() const
{
    return Display::PointerFactor(Factor());
}

void WindowPresenter::SetFill(bool fill)
{
    mFill = fill;
    // True means the scaling is done here, so the scaler must be fitted again. Before Open there
    // is no window to measure; mFill is kept and Open's own fit uses it.
    if (Display::SetFill(fill) && mWindow)
        fit();
}

void WindowPresenter::SetSize(int width, int height)
{
    SDL_SetWindowSize(mWindow, width, height);
    fit();
}

void WindowPresenter::Resized()
{
    fit();
}

void WindowPresenter::fit()
{
    int points = 0, pointsHigh = 0, pixels = 0, pixelsHigh = 0;
    SDL_GetWindowSize(mWindow, &points, &pointsHigh);
    SDL_GetWindowSizeInPixels(mWindow, &pixels, &pixelsHigh);
    // 1600 pixels across 800 points gives 2. The fallback of 1 keeps ToScreen from dividing by
    // zero when a size is unknown.
    mPixelsPerPoint = points > 0 && pixels > 0 ? float(pixels) / float(points) : 1.0f;
    mScaler.Fit(mWidth, mHeight, pixels, pixelsHigh, mFill);
    mClearBorder = true;
}

// May call fit and so set mClearBorder; callers therefore fetch the surface before they look at
// that flag.
SDL_Surface* WindowPresenter::surface()
{
    SDL_Surface* surface = SDL_GetWindowSurface(mWindow);
    // Moved to a screen of another density, or resized behind our back.
    if (surface && (surface->w != mScaler.TargetWidth() || surface->h != mScaler.TargetHeight()))
        fit();
    return surface;
}

// False means nothing was drawn and the caller must use DrawWhole for this frame.
bool WindowPresenter::DrawParts(const uint32_t* frame, const DirtyTiles& changed)
{
    SDL_Surface* surface = this->surface();
    if (!surface)
        return true;  // nothing to draw into: nothing to draw whole either
    // The frame is ARGB; X servers and SDL's own surfaces take it as it is.
    // A surface new since the last frame holds nothing shown before; a
    // filled picture is drawn whole.
    const uint32_t format = surface->format->format;
    const bool direct = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
    // Drawing parts relies on the rest of the surface still holding the previous frame, at the
    // same place and scale. Each of these cases breaks that, or needs a conversion of the whole
    // picture.
    if (!direct || mClearBorder || surface != mSurface || changed.IsEverything() || !mScaler.DrawsParts())
        return false;
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    changed.ForEachArea([&](const DirtyTiles::Area& a) {
        mScaler.DrawArea(frame, surface->pixels, surface->pitch, a.left, a.top, a.right, a.bottom);
        addUpdate(a);
    });
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return true;
}

void WindowPresenter::DrawWhole(const uint32_t* frame)
{
    SDL_Surface* surface = this->surface();
    if (!surface)
        return;
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    // A new surface is drawn whole first: its memory made in one go, rather
    // than a fault a page as the drawing first reaches each.
    if (surface != mSurface)
        Pages::Populate(surface->pixels, size_t(surface->pitch) * size_t(surface->h));
    const uint32_t format = surface->format->format;
    if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
        mScaler.Draw(frame, surface->pixels, surface->pitch, mClearBorder);
    } else {
        // Other formats go through an ARGB copy of the whole surface. The border is drawn each
        // time because the conversion copies it too.
        mScaled.resize(size_t(surface->w) * size_t(surface->h));
        mScaler.Draw(frame, mScaled.data(), surface->w * 4, true);
        SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_ARGB8888, mScaled.data(), surface->w * 4, format,
                          surface->pixels, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    // From here the surface holds a complete picture, so later frames may draw parts as long as
    // SDL returns this same surface.
    mClearBorder = false;
    mSurface = surface;
    mDrawnWhole = true;
}

void WindowPresenter::addUpdate(const DirtyTiles::Area& area)
{
    int x = 0, y = 0;
    mScaler.ToTarget(area.left, area.top, x, y);
    const int factor = mScaler.Factor();
    // In surface pixels: an area 16 wide at factor 3 gives a rectangle 48 wide, starting where
    // ToTarget puts its corner.
    mUpdates.push_back({x, y, (area.right - area.left) * factor, (area.bottom - area.top) * factor});
}

// Hands out the surface's own pixels, with the frame copied in, or null when the caller must draw
// the usual way. That takes a surface laid out just like the frame: the same size, rows without
// padding (a pitch of 1280 for 320 pixels) and no locking, since the pointer is used after this
// returns.
uint32_t* WindowPresenter::FrameInPlace(const uint32_t* frame)
{
    if (!Display::DrawsInPlace())
        return nullptr;
    SDL_Surface* surface = this->surface();
    if (!surface || surface->w != mWidth || surface->h != mHeight || surface->pitch != mWidth * 4 ||
        SDL_MUSTLOCK(surface) || mFill)
        return nullptr;
    const uint32_t format = surface->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888)
        return nullptr;
    auto* pixels = static_cast<uint32_t*>(surface->pixels);
    const size_t bytes = size_t(mWidth) * size_t(mHeight) * sizeof(uint32_t);
    if (surface != mSurface)
        Pages::Populate(pixels, bytes);
    std::memcpy(pixels, frame, bytes);
    mClearBorder = false;
    mSurface = surface;
    mDrawnWhole = true;
    return pixels;
}

void WindowPresenter::ShowInPlace(const DirtyTiles& changed)
{
    // Not the surface again: asking SDL for it could replace it.
    if (mClearBorder || changed.IsEverything()) {
        mClearBorder = false;
        mDrawnWhole = true;
        return;
    }
    changed.ForEachArea([&](const DirtyTiles::Area& a) { addUpdate(a); });
}

bool WindowPresenter::Show()
{
    int shown = 0;
    // A whole drawing covers any rectangles recorded as well. With neither, nothing is sent and
    // the result is success.
    if (mDrawnWhole)
        shown = SDL_UpdateWindowSurface(mWindow);
    else if (!mUpdates.empty())
        shown = SDL_UpdateWindowSurfaceRects(mWindow, mUpdates.data(), int(mUpdates.size()));
    mUpdates.clear();
    mDrawnWhole = false;
    return shown == 0;
}

void WindowPresenter::ToFrame(int x, int y, int& frameX, int& frameY) const
{
    // Mouse positions come in points and the scaler works in pixels: at 2 pixels a point, 100
    // becomes 200.
    mScaler.ToFrame(int(float(x) * mPixelsPerPoint), int(float(y) * mPixelsPerPoint), frameX, frameY);
}

void WindowPresenter::ToScreen(int frameX, int frameY, int& x, int& y) const
{
    // The reverse of ToFrame: frame to surface pixels, then to points, then moved by the window's
    // position on the screen.
    mScaler.ToTarget(frameX, frameY, x, y);
    int windowX = 0, windowY = 0;
    SDL_GetWindowPosition(mWindow, &windowX, &windowY);
    x = windowX + int(float(x) / mPixelsPerPoint);
    y = windowY + int(float(y) / mPixelsPerPoint);
}

void WindowPresenter::TakeFocus()
{
    // A window manager hears the first; without one only the second helps.
    SDL_RaiseWindow(mWindow);
    SDL_SetWindowInputFocus(mWindow);
}

}  // namespace platform
