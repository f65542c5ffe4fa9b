#include "app/CWinEcran.h"

#include <cstdio>
#include <new>

#include "app/CApplication.h"
#include "app/CViewEcran.h"
#include "app/GameIcon.h"
#include "engine/CMoteur.h"
#include "platform/Application.h"
#include "platform/MenuBar.h"

using platform::Rect;

CWinEcran::CWinEcran(Rect frame, const char* title)
    : platform::Window(Rect(frame.left, frame.top, frame.right, frame.bottom + 19), title,
                       platform::kNotResizable | platform::kNotZoomable)
{
}

CWinEcran::~CWinEcran()
{
    printf("CWinEcran::~CWinEcran -- destructor\n");
}

bool CWinEcran::init()
{
    printf("CWinEcran::init\n");
    Lock();

    if (auto* menuBar = new (std::nothrow) platform::MenuBar(Rect(0, 0, 640, 18), "MainMenuBar")) {
        if (gApplication && gApplication->mMenu)
            menuBar->AddItem(gApplication->handMenuToBar());
        AddChild(menuBar);
    }

    mEcran1 = new (std::nothrow) CViewEcran(true, Rect(0, 19, 1280, 739), Rect(0, 19, 1280, 739), "ecran1");
    if (!mEcran1 || !mEcran1->init()) {
        delete mEcran1;
        mEcran1 = nullptr;
        Unlock();
        return false;
    }
    AddChild(mEcran1);
    mEcran1->ResizeTo(640, 352);

    mEcran2 = new (std::nothrow) CViewEcran(false, Rect(0, 372, 640, 499), Rect(0, 372, 640, 499), "ecran2");
    if (!mEcran2 || !mEcran2->init()) {
        delete mEcran2;
        mEcran2 = nullptr;
        Unlock();
        return false;
    }
    AddChild(mEcran2);
    Unlock();
    GameIcon icon;
    if (icon.loadBesideApp())
        SetIcon(icon.TakePixels(), icon.Width(), icon.Height());
    Show();
    return true;
}

void CWinEcran::setScroll(uint32_t x, uint32_t y)
{
    if (!mEcran1 || !Lock())
        return;
    mEcran1->ScrollTo(float(x), float(y));
    Unlock();
}

// ---- input and quit ----

void CWinEcran::DispatchMessage(platform::Message* message, platform::View* target)
{
    // Every release reaches the engine, wherever the pointer is.
    if (message && message->what == platform::kMouseUp && gMoteur)
        gMoteur->mouseUp();
    platform::Window::DispatchMessage(message, target);
}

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
