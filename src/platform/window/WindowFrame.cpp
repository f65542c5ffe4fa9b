#include "platform/window/WindowFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/alert/AlertHost.h"
#include "platform/menu/MenuBar.h"
#include "platform/present/WindowPresenter.h"
#include "platform/view/DesktopLook.h"
#include "platform/view/Font.h"

namespace platform {

WindowFrame::WindowFrame(int width, int height)
    : mWidth(width),
      mHeight(height),
      mBuffer(size_t(width) * size_t(height), look::kWindowGrey),
      mPixels(mBuffer.data()),
      mFont(Font::open(Font::kDefaultPath, look::kFontSize)),
      mChanged(width, height),
      mPresenting(width, height)
{
}

WindowFrame::~WindowFrame() = default;

void WindowFrame::MarkChanged(int x, int y, int width, int height)
{
    mChanged.Include(x, y, width, height);
    mDirty.store(true, std::memory_order_relaxed);
}

void WindowFrame::MarkAllChanged()
{
    mChanged.IncludeEverything();
    mDirty.store(true, std::memory_order_relaxed);
}

void WindowFrame::Fill(Rect area, uint32_t argb)
{
    const Rect visible = area & Rect(0, 0, float(mWidth - 1), float(mHeight - 1));
    if (!visible.IsValid())
        return;
    const int x0 = int(std::ceil(visible.left)), x1 = int(std::floor(visible.right));
    for (int y = int(std::ceil(visible.top)); y <= int(std::floor(visible.bottom)); ++y)
        std::fill(&mPixels[size_t(y) * size_t(mWidth) + size_t(x0)],
                  &mPixels[size_t(y) * size_t(mWidth) + size_t(x1)] + 1, argb);
    MarkAllChanged();
}

void WindowFrame::Compose(uint32_t* out, const MenuBar* menu, const AlertHost& alerts) const
{
    std::memcpy(out, mPixels, mBuffer.size() * sizeof(uint32_t));
    if (menu && menu->isTracking())
        menu->composeOverlay(out, mWidth, mHeight);
    alerts.ComposeOver(out, mWidth, mHeight);
}

bool WindowFrame::Draw(WindowPresenter& presenter, const MenuBar* menu, const AlertHost& alerts)
{
    mDirty.store(false, std::memory_order_relaxed);
    // An open menu is drawn over the whole frame, and leaves it whole.
    const bool menuOpen = menu && menu->isTracking();
    if (menuOpen || mMenuShown)
        mChanged.IncludeEverything();
    mMenuShown = menuOpen;
    std::swap(mPresenting, mChanged);
    mChanged.MakeEmpty();
    mAside = false;
    if (mPresenting.IsEmpty())
        return false;
    // The frame goes straight to the screen while the lock keeps it still.
    // What is drawn over it, and a filled picture's slower smoothing, work
    // on a copy composed aside, drawn once the lock is free.
    mAside = menuOpen || alerts.IsUp() || presenter.IsFill();
    if (mAside) {
        // What is composed is drawn over the whole surface.
        LeaveSurface();
        mStaging.resize(mBuffer.size());  // once
        Compose(mStaging.data(), menu, alerts);
        return true;
    }
    if (mPixels != mBuffer.data())
        presenter.ShowInPlace(mPresenting);
    else if (uint32_t* surface = presenter.FrameInPlace(mBuffer.data()))
        mPixels = surface;
    if (mPixels == mBuffer.data()) {
        if (!presenter.DrawParts(mBuffer.data(), mPresenting))
            presenter.DrawWhole(mBuffer.data());
        return true;
    }
    // The X server reads the surface while Show waits for it: nothing may
    // draw in it until then.
    if (presenter.Show())
        return false;
    // SDL is replacing the surface (the window was resized): what it holds
    // goes back to the frame buffer, drawn whole anew.
    LeaveSurface();
    presenter.DrawWhole(mBuffer.data());
    return true;
}

void WindowFrame::Show(WindowPresenter& presenter)
{
    if (mAside)
        presenter.DrawWhole(mStaging.data());
    presenter.Show();
}

void WindowFrame::LeaveSurface()
{
    if (mPixels == mBuffer.data())
        return;
    std::memcpy(mBuffer.data(), mPixels, mBuffer.size() * sizeof(uint32_t));
    mPixels = mBuffer.data();
}

void WindowFrame::Close()
{
    LeaveSurface();
    mFont.reset();
}

}  // namespace platform
