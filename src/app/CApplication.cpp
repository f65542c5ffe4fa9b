#include "app/CApplication.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "app/CWinEcran.h"
#include "app/Options.h"
#include "app/SettingsFile.h"
#include "engine/CDemoReader.h"
#include "engine/CDemoWriter.h"
#include "engine/CMoteur.h"
#include "engine/Globals.h"
#include "platform/alert/Alert.h"
#include "platform/core/ReportError.h"
#include "platform/files/AddOn.h"
#include "platform/files/Entry.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItem.h"
#include "platform/window/Window.h"
#include "thread/CThread.h"
#include "video/CVideo.h"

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

using EndGameFunction = long (*)(long, long);
using ShowFameFunction = long (*)();
constexpr const char* kShowFame = "zorpwack_show_fame";

static_assert(Settings::kSoftest == CSound::kSoftest && Settings::kLoudest == CSound::kLoudest);

// Titles stay ASCII: SDL hands the desktop a title as the C library's
// locale has it, and the game runs in the "C" one.
const char kQuittingTitle[] = "Zorpwack - quitting...";

// "Zorpwack - replay of NAME", NAME the demo file's own name, with '?' for
// any byte that is not printable ASCII.
std::string replayTitle(const std::string& path)
{
    std::string name = path.substr(path.find_last_of('/') + 1);
    for (char& c : name)
        if (c < 0x20 || c > 0x7E)
            c = '?';
    return std::string(CApplication::kTitle) + " - replay of " + name;
}

}  // namespace

CApplication::CApplication() : platform::Application(kSignature) {}

CApplication::~CApplication()
{
    printf("CApplication::~CApplication -- destructor\n");
    mEngine.store(nullptr);
    // When an exception has left the message loop during a game, the engine
    // still runs: it stops and ends before the windows it draws into go.
    if (gMoteur)
        gMoteur->stop(false);
    if (gThreadMoteur)
        gThreadMoteur->waitForEnd();
    // A window that a failed start-up left on screen goes next, so that its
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
    mItemNewGame = nullptr;
    mItemFame = nullptr;
    mItemVolumeUp = nullptr;
    mItemVolumeDown = nullptr;
    mItemMute = nullptr;
    if (gApplication == this)
        gApplication = nullptr;
}

bool CApplication::findAddOnDir()
{
    platform::Entry self;
    std::string path;
    if (platform::Entry::AppFile(self) != platform::kOk
        || mAddOnDir.SetToBeside(self, "zorpwack_addon", path) != platform::kOk) {
        platform::reportError("add-on folder", path, std::strerror(errno));
        return false;
    }
    return true;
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
    // A demo holds one game: no other may start while one is recorded or played.
    mItemNewGame = new MenuItem("New Game", new Message(kMsgNewGame), 'N', 0);
    mItemNewGame->SetEnabled(!mDemoReader && !mDemoWriter);
    mItemNewGame->SetTarget(this);
    mMenu->AddItem(mItemNewGame);
    // Enabled once the add-on is known to show one.
    mItemFame = new MenuItem("Hall of Fame\u2026", new Message(kMsgHallOfFame));
    mItemFame->SetEnabled(false);
    mItemFame->SetTarget(this);
    mMenu->AddItem(mItemFame);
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

    // No target: the game window takes these and changes its screen mode.
    mItemFullScreen = new MenuItem("Full Screen", new Message(kMsgFullScreen));
    mMenu->AddItem(mItemFullScreen);
    mItemWindowed = new MenuItem("Windowed Screen", new Message(kMsgWindowed));
    mItemWindowed->SetMarked(true);
    mMenu->AddItem(mItemWindowed);
    // Marked while the picture fills the screen smoothly rather than pixel for pixel.
    mItemFillScreen = new MenuItem("Fill the Screen", new Message(kMsgFillScreen));
    mMenu->AddItem(mItemFillScreen);
    mMenu->AddSeparatorItem();

    // The keys + and -, 0 and F9 do the same from the game's views.
    mItemVolumeUp = new MenuItem("Volume Up", new Message(kMsgVolumeUp));
    mItemVolumeUp->SetTarget(this);
    mMenu->AddItem(mItemVolumeUp);
    mItemVolumeDown = new MenuItem("Volume Down", new Message(kMsgVolumeDown));
    mItemVolumeDown->SetTarget(this);
    mMenu->AddItem(mItemVolumeDown);
    mItemMute = new MenuItem("Mute", new Message(kMsgMute));
    mItemMute->SetTarget(this);
    mMenu->AddItem(mItemMute);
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

void CApplication::useDemo(std::unique_ptr<CDemoReader> reader, bool timedemo, std::unique_ptr<CDemoWriter> writer)
{
    mDemoReader = std::move(reader);
    mTimedemo = timedemo;
    mDemoWriter = std::move(writer);
    mTitle = mDemoReader ? replayTitle(mDemoReader->path()) : kTitle;
}

void CApplication::useSettings(const Options& options)
{
    mSettingsFile = std::make_unique<SettingsFile>();
    mStored = mSettingsFile->load();
    mStart = mStored;
    if (options.fullScreen)
        mStart.fullScreen = *options.fullScreen;
    if (options.scale)
        mStart.scale = options.scale;
    mVolume = mStart.volume;
    mMuted = mStart.muted;
}

void CApplication::remember(const std::function<void(Settings&)>& change)
{
    if (!mSettingsFile)
        return;
    Settings next = mStored;
    change(next);
    if (next == mStored)
        return;
    mStored = next;
    mSettingsFile->save(mStored);
}

int CApplication::demoStatus() const
{
    return gMoteur ? gMoteur->inputs().exitStatus() : 0;
}

bool CApplication::init()
{
    if (!findAddOnDir())
        return false;
    if (!buildMenu())
        return false;
    printf("CApplication::init\n");
    mItemFame->SetEnabled(offersFame());
    platform::Window::SetStartPresentation(mStart.scale, mStart.fullScreen);

    gMoteur = new (std::nothrow) CMoteur();
    gVideo = new (std::nothrow) CVideo(&CWinEcran::open);
    gThreadMoteur = new (std::nothrow) CThread();
    if (!gMoteur || !gVideo || !gThreadMoteur)
        return false;
    mEngine.store(gMoteur);
    if (mDemoReader)
        gMoteur->inputs().play(std::move(mDemoReader), mTimedemo);
    if (mDemoWriter)
        gMoteur->inputs().record(std::move(mDemoWriter));

    showVolume();
    if (!gVideo->init())
        return false;
    mItemMarbo->SetEnabled(gVideo->hasSecondSet());
    // Without the second sheet, the first set stands in for it.
    useGraphicsSet(mStart.marbo && gVideo->hasSecondSet());
    if (CWinEcran* window = gameWindow())
        mFullScreen = window->IsFullScreen();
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
        gMoteur->stop(false);
    // The engine's closing pause takes a few seconds: say why nothing moves.
    if (CWinEcran* window = gameWindow())
        window->SetTitle(kQuittingTitle);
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
        useGraphicsSet(marbo);
        remember([marbo](Settings& s) { s.marbo = marbo; });
        break;
    }
    case kMsgVolumeUp:
        setVolume(mVolume + 1, false);
        break;
    case kMsgVolumeDown:
        setVolume(mVolume - 1, false);
        break;
    case kMsgMute:
        setVolume(mVolume, !mMuted);
        break;
    case kMsgHallOfFame:
        showFame();
        break;
    case kMsgScreenMode: {
        // The window also tells of the mode it started in, which is no change.
        const bool full = message->FindInt32("full") != 0;
        if (full != mFullScreen)
            remember([full](Settings& s) { s.fullScreen = full; });
        mFullScreen = full;
        break;
    }
    case kMsgFillMode: {
        const bool fill = message->FindInt32("fill") != 0;
        remember([fill](Settings& s) { s.fill = fill; });
        break;
    }
    case kMsgWindowScale: {
        // The first factor is the one the window opened at, which is no change.
        const int factor = message->FindInt32("factor");
        if (mWindowFactor != 0 && factor != mWindowFactor)
            remember([factor](Settings& s) { s.scale = factor; });
        mWindowFactor = factor;
        break;
    }
    case kMsgEndOfGame: {
        // A game played back from a demo is no new result, and the end of a
        // game given up for a new one is no result at all. The engine numbers
        // its ends; one that carries no number is taken as it comes.
        if (gMoteur && (gMoteur->inputs().replaying() ||
                        (message->HasInt32("game") && message->FindInt32("game") != int32_t(gMoteur->game()))))
            break;
        const int32_t shots = message->FindInt32("shoot", 0);
        const int32_t zorps = message->FindInt32("zorp", 0);
        callEndAddOn(zorps, shots);
        break;
    }
    case kMsgNewGame:
        newGame();
        break;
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

bool CApplication::callAddOn(const char* name, bool announce, const std::function<void(void*)>& call)
{
    platform::Entry entry;
    if (mAddOnDir.FindEntry("zorpwack_end", entry) != platform::kOk)
        return false;
    if (announce)
        printf("path for add on : %s\n", entry.Path().c_str());

    // Found in the folder itself; a link there is followed, as loading by
    // path does, and the file checked is the one loaded.
    const platform::image_id image = platform::load_add_on(entry);
    if (image < 0)
        return false;

    void* symbol = nullptr;
    const bool found = platform::get_image_symbol(image, name, &symbol) >= 0 && symbol != nullptr;
    if (found && call)
        call(symbol);
    platform::unload_add_on(image);
    return found;
}

bool CApplication::runEndAddOn(int32_t zorps, int32_t shots)
{
    return callAddOn("zorpwack_end_game", true, [zorps, shots](void* function) {
        reinterpret_cast<EndGameFunction>(function)(long(zorps), long(shots));
    });
}

void CApplication::callEndAddOn(int32_t zorps, int32_t shots)
{
    // Whatever goes wrong, even running out of memory, the player still sees the result.
    try {
        if (runEndAddOn(zorps, shots))
            return;
    } catch (...) {
    }

    char text[512];
    snprintf(text, sizeof text, kEndText, int(shots), int(zorps));
    (new platform::Alert("Zorpwack End", text, "   OK   ", nullptr, nullptr, platform::kWidthAsUsual,
                         platform::kInfoAlert))
        ->Go();
}

bool CApplication::offersFame()
{
    try {
        return callAddOn(kShowFame, false, nullptr);
    } catch (...) {
        return false;
    }
}

void CApplication::showFame()
{
    bool shown = false;
    try {
        shown = callAddOn(kShowFame, false, [](void* function) { reinterpret_cast<ShowFameFunction>(function)(); });
    } catch (...) {
    }
    // An add-on taken away since the start has nothing more to show.
    if (!shown && mItemFame)
        mItemFame->SetEnabled(false);
}

void CApplication::useGraphicsSet(bool marbo)
{
    if (gVideo)
        gVideo->mGfxSet = marbo ? 1 : 0;
    if (gMoteur)
        gMoteur->redrawArme();
    if (mItemTvK)
        mItemTvK->SetMarked(!marbo);
    if (mItemMarbo)
        mItemMarbo->SetMarked(marbo);
}

void CApplication::setVolume(int32_t level, bool muted)
{
    level = std::clamp(level, Settings::kSoftest, Settings::kLoudest);
    if (level == mVolume && muted == mMuted)
        return;
    mVolume = level;
    mMuted = muted;
    showVolume();
    remember([level, muted](Settings& s) {
        s.volume = level;
        s.muted = muted;
    });
}

void CApplication::showVolume()
{
    if (gMoteur)
        gMoteur->sound().setVolume(mVolume, mMuted);
    if (mItemVolumeUp)
        mItemVolumeUp->SetEnabled(mVolume < Settings::kLoudest);
    if (mItemVolumeDown)
        mItemVolumeDown->SetEnabled(mVolume > Settings::kSoftest);
    if (mItemMute)
        mItemMute->SetMarked(mMuted);
    // While quitting the title says so, whatever changes.
    if (CWinEcran* window = gameWindow(); window && !IsQuitting())
        window->SetTitle(windowTitle());
}

std::string CApplication::windowTitle() const
{
    return mMuted ? mTitle + " (muted)" : mTitle;
}

void CApplication::HurryQuit()
{
    if (CMoteur* engine = mEngine.load())
        engine->mQuietEnd = true;
}

void CApplication::newGame()
{
    if (!gMoteur || !gVideo || !gThreadMoteur || !mItemNewGame->IsEnabled())
        return;
    // Only a game with something to lose asks first.
    if (!gMoteur->isOver() && gMoteur->isUnderWay()) {
        // Go() waits for a button and deletes the alert; "Cancel" is the safe answer.
        const int32_t button = (new platform::Alert("Zorpwack New Game", "Start a new game? This one will be lost.",
                                                     "Cancel", "New Game", nullptr, platform::kWidthAsUsual,
                                                     platform::kWarningAlert))
                                   ->Go();
        if (button != 1)
            return;
    }
    restartEngine();
}

CWinEcran* CApplication::gameWindow() const
{
    // The application opened the screen as its game window.
    return gVideo ? static_cast<CWinEcran*>(gVideo->screen()) : nullptr;
}

void CApplication::restartEngine()
{
    gMoteur->stop(true);
    gThreadMoteur->waitForEnd();

    // The window's thread posts input to the engine thread's port while it
    // holds the window's lock: the thread wrapper changes hands under it.
    CWinEcran* window = gameWindow();
    if (!window || !window->Lock())
        return;  // the window is closing: the game is quitting
    delete gThreadMoteur;
    gThreadMoteur = new (std::nothrow) CThread();
    gVideo->resetFullFond();
    const bool ready = gMoteur->newGame() && gThreadMoteur && gThreadMoteur->init();
    window->Unlock();
    if (ready)
        gThreadMoteur->launch(CMoteur::threadEntryPoint, 1);
}
