#include "app/CApplication.h"

#include <cstdio>
#include <new>

#include "engine/CMoteur.h"
#include "platform/AddOn.h"
#include "platform/Alert.h"
#include "platform/Entry.h"
#include "platform/File.h"
#include "platform/Menu.h"
#include "platform/MenuItem.h"
#include "thread/CThread.h"
#include "video/CVideo.h"

CApplication* gApplication = nullptr;

namespace {

const char kAboutText[] =
    "\"Zorpwack\" for BeOS Preview Release 2 and Release 3\n"
    "A game by Wackmeister\n"
    "\n"
    "Development release 1.0, June 1998\n"
    "First shown at the Spring Zorp Gathering\n"
    "\n"
    "Mail: zorpwack@example.org\n"
    "Web: http://www.example.org/zorpwack/\n"
    "\n"
    "Thanks to the Emu8 emulator and to Quibble, its author,\n"
    "to Snorkel, who wrote the first Zorpwack on another machine,\n"
    "and to Marbo and TvK for the graphics.";

const char kEndText[] =
    "All zorps have been exterminated !\n\nGreat !\nBeside that, it tooks you only %d shoots\n"
    "to kick these damned %d zorps.\n\nHey, Joe, you're a true geek !";

// Why the add-on could not be used; only its being thrown matters.
struct AddOnFailure {};

using EndGameFunction = long (*)(long, long);

}  // namespace

CApplication::CApplication() : platform::Application(kSignature) {}

CApplication::~CApplication()
{
    printf("CApplication::~CApplication -- destructor\n");
    // A window that a failed start-up left on screen goes first, so that its
    // thread never delivers input to an engine that is being deleted.
    CloseWindows();
    delete gThreadMoteur;
    gThreadMoteur = nullptr;
    delete gMoteur;
    gMoteur = nullptr;
    delete gVideo;
    gVideo = nullptr;
    if (!mMenuInBar)
        delete mMenu;
    mMenu = nullptr;
    mItemTvK = nullptr;
    mItemMarbo = nullptr;
    if (gApplication == this)
        gApplication = nullptr;
}

bool CApplication::findAddOnDir()
{
    platform::Entry self;
    platform::Entry parentEntry;
    platform::Directory parent;
    platform::Entry addOnEntry;
    return platform::Entry::AppFile(self) == platform::kOk && self.GetParent(parentEntry) == platform::kOk
           && parent.SetTo(parentEntry) == platform::kOk
           && parent.FindEntry("zorpwack_addon", addOnEntry) == platform::kOk
           && mAddOnDir.SetTo(addOnEntry) == platform::kOk;
}

bool CApplication::buildMenu()
{
    using platform::Message;
    using platform::MenuItem;

    mMenu = new (std::nothrow) platform::Menu("Zorpwack");
    if (!mMenu)
        return false;

    auto* about = new MenuItem("About Zorpwack\u2026", new Message(platform::kAboutRequested));
    about->SetTarget(this);
    mMenu->AddItem(about);
    mMenu->AddSeparatorItem();

    mItemTvK = new MenuItem("Grafx by TvK", new Message(kMsgGfxTvK), 'S', 0);
    mItemTvK->SetMarked(true);
    mItemTvK->SetTarget(this);
    mMenu->AddItem(mItemTvK);
    // Enabled once the video knows whether the second sheet loaded.
    mItemMarbo = new MenuItem("Grafx by Marbo", new Message(kMsgGfxMarbo), 'M', 0);
    mItemMarbo->SetEnabled(false);
    mItemMarbo->SetTarget(this);
    mMenu->AddItem(mItemMarbo);
    mMenu->AddSeparatorItem();

    auto* fullScreen = new MenuItem("Full Screen", new Message(kMsgFullScreen));
    fullScreen->SetEnabled(false);
    mMenu->AddItem(fullScreen);
    auto* windowed = new MenuItem("Windowed Screen", new Message(kMsgWindowed));
    windowed->SetEnabled(false);
    windowed->SetMarked(true);
    mMenu->AddItem(windowed);
    mMenu->AddSeparatorItem();

    auto* quit = new MenuItem("Quit Zorpwack", new Message(platform::kQuitRequested), 'Q', 0);
    quit->SetTarget(this);
    mMenu->AddItem(quit);
    return true;
}

platform::Menu* CApplication::handMenuToBar()
{
    mMenuInBar = mMenu != nullptr;
    return mMenu;
}

bool CApplication::init()
{
    if (!findAddOnDir())
        return false;
    if (!buildMenu())
        return false;
    printf("CApplication::init\n");

    gMoteur = new (std::nothrow) CMoteur();
    gVideo = new (std::nothrow) CVideo();
    gThreadMoteur = new (std::nothrow) CThread();
    if (!gMoteur || !gVideo || !gThreadMoteur)
        return false;

    if (!gVideo->init())
        return false;
    mItemMarbo->SetEnabled(gVideo->hasSecondSet());
    if (!gMoteur->init())
        return false;
    if (!gThreadMoteur->init())
        return false;
    gThreadMoteur->launch(CMoteur::threadEntryPoint, 1);
    return true;
}

void CApplication::run()
{
    printf("CApplication::run\n");
    Run();
}

void CApplication::ReadyToRun()
{
    printf("CApplication::ReadyToRun\n");
}

bool CApplication::QuitRequested()
{
    printf("CApplication::QuitRequested\n");
    printf("CApplication::QuitRequested -- arret moteur\n");
    if (gMoteur)
        gMoteur->mRunning = false;
    printf("CApplication::QuitRequested -- attend fin thread\n");
    if (gThreadMoteur)
        gThreadMoteur->waitForEnd();
    printf("CApplication::QuitRequested -- apres fin thread\n");
    return platform::Application::QuitRequested();
}

void CApplication::MessageReceived(platform::Message* message)
{
    switch (message->what) {
    case kMsgGfxTvK:
    case kMsgGfxMarbo: {
        const bool marbo = message->what == kMsgGfxMarbo;
        // Without the second sheet, slot 1 is empty: stay on the first set.
        if (marbo && !(gVideo && gVideo->hasSecondSet()))
            break;
        if (gVideo)
            gVideo->mGfxSet = marbo ? 1 : 0;
        if (gMoteur)
            gMoteur->redrawArme();
        if (mItemTvK)
            mItemTvK->SetMarked(!marbo);
        if (mItemMarbo)
            mItemMarbo->SetMarked(marbo);
        break;
    }
    case kMsgEndOfGame: {
        const int32_t shots = message->FindInt32("shoot", 0);
        const int32_t zorps = message->FindInt32("zorp", 0);
        callEndAddOn(zorps, shots);
        break;
    }
    default:
        platform::Application::MessageReceived(message);
        break;
    }
}

void CApplication::AboutRequested()
{
    (new platform::Alert("Zorpwack - About box", kAboutText, "    OK    ", nullptr, nullptr,
                         platform::kWidthFromWidest, platform::kInfoAlert))
        ->Go();
}

void CApplication::callEndAddOn(int32_t zorps, int32_t shots)
{
    try {
        platform::Entry entry;
        if (mAddOnDir.FindEntry("zorpwack_end", entry) != platform::kOk)
            throw AddOnFailure();
        printf("path for add on : %s\n", entry.Path().c_str());

        // Only a regular file of the folder itself is loaded: a link could
        // make the game run code from anywhere.
        platform::File file;
        if (file.SetTo(entry) != platform::kOk)
            throw AddOnFailure();
        const platform::image_id image = platform::load_add_on(entry.Path().c_str());
        if (image < 0)
            throw AddOnFailure();

        void* symbol = nullptr;
        if (platform::get_image_symbol(image, "zorpwack_end_game", &symbol) < 0 || symbol == nullptr) {
            platform::unload_add_on(image);
            throw AddOnFailure();
        }
        reinterpret_cast<EndGameFunction>(symbol)(long(zorps), long(shots));
        platform::unload_add_on(image);
        return;
    } catch (...) {
    }

    char text[512];
    snprintf(text, sizeof text, kEndText, int(shots), int(zorps));
    (new platform::Alert("Zorpwack End", text, "   OK   ", nullptr, nullptr, platform::kWidthAsUsual,
                         platform::kInfoAlert))
        ->Go();
}
