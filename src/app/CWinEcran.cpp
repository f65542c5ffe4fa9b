/*
 * Builds the game window with its menu bar, playfield and panel, and carries news between window,
 * engine and application. open creates the object and init fills and shows it; the video then gets
 * each view's bitmap through getVideoBase and has it shown with present. Mode and scale changes go
 * to the application as messages, while focus, menu and alert changes become pause reasons for the
 * engine. The hooks test the global engine and application pointers first, so one called while its
 * pointer is null leaves that side alone.
 */
#include "app/CWinEcran.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "app/CApplication.h"
#include "app/CViewEcran.h"
#include "app/Crosshair.h"
#include "app/GameIcon.h"
#include "engine/CMoteur.h"
#include "engine/Globals.h"
#include "platform/app/Application.h"
#include "platform/core/ReportError.h"
#include "platform/menu/MenuBar.h"
#include "platform/menu/MenuItem.h"

using platform::Rect;

// The 19 extra rows make room for the menu bar. With open's frame, 30 to 510 becomes 30 to 529, a
// height of 499, which is the panel's bottom coordinate in init.
CWinEcran::CWinEcran(Rect frame, const char* title)
    : platform::Window(Rect(frame.left, frame.top, frame.right, frame.bottom + 19), title,
                       platform::kNotResizable | platform::kNotZoomable)
{
}

CWinEcran::~CWinEcran()
{
    printf("CWinEcran::~CWinEcran -- destructor\n");
}

CScreen* CWinEcran::open()
{
    const std::string title = gApplication ? gApplication->windowTitle() : CApplication::kTitle;
    auto* window = new (std::nothrow) CWinEcran(Rect(100, 30, 740, 510), title.c_str());
    if (window == nullptr) {
        // A non-throwing new need not set errno, so ENOMEM is named outright.
        platform::reportError("game window", "", std::strerror(ENOMEM));
        return nullptr;
    }
    return window->init() ? window : nullptr;
}

bool CWinEcran::init()
{
    printf("CWinEcran::init\n");
    // Held while the views are attached; both early returns below have to release it.
    Lock();

    // A menu bar that can't be allocated is skipped and start-up goes on, whereas a missing view
    // makes init fail.
    if (auto* menuBar = new (std::nothrow) platform::MenuBar(Rect(0, 0, 640, 18), "MainMenuBar")) {
        if (gApplication && gApplication->mMenu)
            menuBar->AddItem(gApplication->handMenuToBar());
        AddChild(menuBar);
    }

    mEcran1 = new (std::nothrow) CViewEcran(true, Rect(0, 19, 1280, 739), Rect(0, 19, 1280, 739), "ecran1");
    if (!mEcran1 || !mEcran1->init()) {
        platform::reportError("game window", "", "no memory for the playfield's frame");
        // The view is not yet a child of the window, so it is deleted here. The null pointer then
        // makes getVideoBase and present pass over screen 0.
        delete mEcran1;
        mEcran1 = nullptr;
        Unlock();
        return false;
    }
    AddChild(mEcran1);
    // Edges are inclusive: top 19 plus 352 gives a last row of 371, right above the panel at 372.
    // The view was built larger, 1280 by 720, and setScroll picks the part that shows.
    mEcran1->ResizeTo(640, 352);
    // Aiming happens over the playfield only; the panel and the menu keep the arrow.
    mEcran1->SetViewCursor(makeCrosshair());

    mEcran2 = new (std::nothrow) CViewEcran(false, Rect(0, 372, 640, 499), Rect(0, 372, 640, 499), "ecran2");
    if (!mEcran2 || !mEcran2->init()) {
        platform::reportError("game window", "", "no memory for the panel's frame");
        delete mEcran2;
        mEcran2 = nullptr;
        Unlock();
        return false;
    }
    AddChild(mEcran2);
    // Alerts open over the playfield, leaving the panel's counts in sight.
    SetAlertArea(mEcran1->Frame());
    SetScreenshotPlace("Zorpwack", "zorpwack");
    if (gApplication)
        SetFillMode(gApplication->startsFilled());
    Unlock();
    GameIcon icon;
    // A missing icon does not change init's result. TakePixels empties only the vector, so Width
    // and Height stay right in whatever order the arguments are evaluated.
    if (icon.loadBesideApp())
        SetIcon(icon.TakePixels(), icon.Width(), icon.Height());
    Show();
    // Without a display it stays hidden; the window said why.
    return !IsHidden();
}

void CWinEcran::setScroll(uint32_t x, uint32_t y)
{
    // The order matters: without a playfield the lock is not taken, and after a failed Lock there
    // is nothing to unlock.
    if (!mEcran1 || !Lock())
        return;
    mEcran1->ScrollTo(float(x), float(y));
    Unlock();
}

bool CWinEcran::getVideoBase(uint32_t screen, uint8_t*& base, uint32_t& length, uint32_t& bytesPerRow)
{
    // Screen 0 is the playfield; any other number means the panel.
    CViewEcran* ecran = view(screen);
    return ecran != nullptr && ecran->getVideoBase(base, length, bytesPerRow);
}

void CWinEcran::present(uint32_t screen)
{
    if (CViewEcran* ecran = view(screen))
        ecran->Draw(ecran->mBitmapRect);
}

void CWinEcran::present(uint32_t screen, const platform::DirtyTiles& areas)
{
    CViewEcran* ecran = view(screen);
    if (areas.IsEverything()) {
        present(screen);
        return;
    }
    // Under one lock, so that the window shows all of the frame's changes at once.
    if (ecran == nullptr || !Lock())
        return;
    // Most of the playfield is out of sight: only what shows is drawn.
    const Rect visible = ecran->Bounds();
    // Areas exclude their right and bottom edges while Rect includes them, hence the - 1: 16 to 32
    // becomes 16 to 31. An area scrolled out of sight gives an invalid intersection and is
    // skipped.
    areas.ForEachArea([&](const platform::DirtyTiles::Area& a) {
        const Rect area = Rect(float(a.left), float(a.top), float(a.right - 1), float(a.bottom - 1)) & visible;
        if (area.IsValid())
            ecran->Draw(area);
    });
    Unlock();
}

// ---- input and quit ----

void CWinEcran::DispatchMessage(platform::Message* message, platform::View* target)
{
    // Every release reaches the engine, wherever the pointer is.
    if (message && message->what == platform::kMouseUp && gMoteur)
        gMoteur->mouseUp();
    // These two messages name the mode wanted, while the fill message below flips the current one.
    // All three end here; a mouse release still goes on to the base class.
    if (message && (message->what == CApplication::kMsgFullScreen || message->what == CApplication::kMsgWindowed)) {
        SetFullScreen(message->what == CApplication::kMsgFullScreen);
        return;
    }
    if (message && message->what == CApplication::kMsgFillScreen) {
        SetFillMode(!IsFillMode());
        return;
    }
    platform::Window::DispatchMessage(message, target);
}

void CWinEcran::ScreenModeChanged(bool fullScreen)
{
    if (!gApplication)
        return;
    // The two items form a pair with opposite marks, and either may be absent.
    if (gApplication->mItemFullScreen)
        gApplication->mItemFullScreen->SetMarked(fullScreen);
    if (gApplication->mItemWindowed)
        gApplication->mItemWindowed->SetMarked(!fullScreen);
    platform::Message message(CApplication::kMsgScreenMode);
    message.AddInt32("full", fullScreen ? 1 : 0);
    gApplication->PostMessage(message);
}

void CWinEcran::WindowScaleChanged(int factor)
{
    if (!gApplication)
        return;
    platform::Message message(CApplication::kMsgWindowScale);
    message.AddInt32("factor", factor);
    gApplication->PostMessage(message);
}

void CWinEcran::WindowActivated(bool active)
{
    // Inverted, because losing the focus is what sets the pause. Focus, menu and alerts each pass
    // their own reason to the engine.
    if (gMoteur)
        gMoteur->setPause(CMoteur::kPauseFocus, !active);
}

void CWinEcran::MenusBeginning()
{
    if (gMoteur)
        gMoteur->setPause(CMoteur::kPauseMenu, true);
}

void CWinEcran::MenusEnded()
{
    if (gMoteur)
        gMoteur->setPause(CMoteur::kPauseMenu, false);
}

void CWinEcran::AlertsShown(bool shown)
{
    if (gMoteur)
        gMoteur->setPause(CMoteur::kPauseAlert, shown);
}

void CWinEcran::FillModeChanged(bool fill)
{
    if (!gApplication)
        return;
    if (gApplication->mItemFillScreen)
        gApplication->mItemFillScreen->SetMarked(fill);
    platform::Message message(CApplication::kMsgFillMode);
    message.AddInt32("fill", fill ? 1 : 0);
    gApplication->PostMessage(message);
}

// The first call posts a quit to the application and refuses, and so does a later call on the
// window's own thread. Only a later call from another thread gets true.
bool CWinEcran::QuitRequested()
{
    printf("CWinEcran::QuitRequested -- %d\n", mFirstQuit ? 1 : 0);
    // Only the application's quit check, run once the engine thread has
    // ended, lets the window go; a close box clicked again meanwhile must
    // not take the views away from under the engine.
    if (mFirstQuit || IsWindowThread()) {
        if (platform::Application* application = platform::Application::Current())
            application->PostMessage(platform::kQuitRequested);
        mFirstQuit = false;
        return false;
    }
    return true;
}
