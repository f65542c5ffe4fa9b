#include "engine/CMoteur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/Globals.h"
#include "platform/alert/Alert.h"
#include "platform/app/Application.h"
#include "platform/core/Message.h"
#include "platform/view/View.h"
#include "sound/SoundTable.h"
#include "thread/CThread.h"
#include "video/CVideo.h"
#include "video/SpriteTable.h"

namespace {

constexpr uint32_t kCmdArme = platform::FourCC("mArm");
constexpr uint32_t kCmdFusil = platform::FourCC("mFuz");
constexpr uint32_t kCmdElec = platform::FourCC("mElc");
constexpr uint32_t kCmdExplose = platform::FourCC("mExp");
constexpr uint32_t kCmdRedraw = platform::FourCC("rdrw");
constexpr uint32_t kEndOfGame = platform::FourCC("cEnd");

constexpr double kPi = 3.14159265358979323846;

// Zorps keep their 32 x 32 sprite inside the 1280 x 720 playfield.
constexpr int32_t kMaxX = 1248;
constexpr int32_t kMaxY = 688;

constexpr auto kRelaxed = std::memory_order_relaxed;

// Out-of-range values give INT32_MIN, as the x86 conversion does; a zorp
// frightened over and over can reach any speed, and such a step must still
// be refused as leaving the field rather than be undefined.
int32_t truncate(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

bool inBox(const STortue& t, int64_t px, int64_t py)
{
    return t.x <= px && px < int64_t(t.x) + 32 && t.y <= py && py < int64_t(t.y) + 32;
}

bool onField(int32_t x, int32_t y)
{
    return x >= 0 && x < kMaxX && y >= 0 && y < kMaxY;
}

// A frightened zorp, or a corpse thrown by a blast: half as fast again, at
// least 12, and 4 for one that stood still.
double fleeSpeed(double speed)
{
    if (speed == 0)
        return 4;
    return std::max(1.5 * speed, 12.0);
}

// Away from the shot, through the zorp's centre.
double fleeHeading(const STortue& t, int32_t x, int32_t y)
{
    return std::atan2(double(y) - (t.y + 16), double(x) - (t.x + 16)) + kPi;
}

}  // namespace

CMoteur::CMoteur()
    : mRunning(true),
      mQuietEnd(false),
      mPhase(0),
      mWalkSprite{kSpriteWalkRight, kSpriteWalkDown, kSpriteWalkLeft, kSpriteWalkUp},
      mTortues(nullptr),
      mNbTortues(0),
      mMode(kModeRifle),
      mScrollX(0),
      mScrollY(0),
      mMarkerX(0),
      mMarkerY(0),
      mRouleauX(0),
      mRouleauY(0),
      mFrame{},
      mSoundOk(true),
      mAhMask(0),
      mFunMask(0),
      mRemaining(kNbTortues),
      mShots(0),
      mScoreDirty(false),
      mOver(false),
      mUnderWay(false),
      mGame(1),
      mPause(0),
      mWake(0),
      mLastActivity(0),
      mIdleDelay(10),
      mFrameSem(-1)
{
}

CMoteur::~CMoteur()
{
    mSound.stop();
    delete[] mTortues;
}

int32_t CMoteur::rand15()
{
    return mRandom.next() & 0x7FFF;
}

int32_t CMoteur::rnd(int32_t n)
{
    return static_cast<int32_t>(int64_t(rand15()) * n / 32768);
}

bool CMoteur::init()
{
    if (!mInputs.paced()) {
        // A timedemo runs as fast as it can: no sound to wait for.
        mSoundOk = false;
    } else if (!mSound.init()) {
        // Go() waits for the button and deletes the alert.
        (new platform::Alert("Zorpwack Sound Error",
                             "Sound couldn't get initialized correctly.\n"
                             "(This is OK if you're running R3 Intel -- see terminal)",
                             "Keep Cool !", nullptr, nullptr, platform::kWidthAsUsual, platform::kInfoAlert))
            ->Go();
        mSoundOk = false;
    }
    if (mSoundOk && !mSound.loadAllSound())
        return false;
    mRandom.seed(mInputs.seed());
    return createTortues();
}

bool CMoteur::createTortues()
{
    delete[] mTortues;
    mNbTortues = 0;
    mTortues = new (std::nothrow) STortue[kNbTortues];
    if (!mTortues)
        return false;
    mNbTortues = kNbTortues;
    for (uint32_t i = 0; i < mNbTortues; i++) {
        STortue& t = mTortues[i];
        t.sliding = true;
        t.life = 10;
        // The draws come in this order: speed, heading, x, y.
        t.speed = rand15() * 8.0 / 32768;
        t.dir = rand15() * 2 * kPi / 32768;
        t.x = rnd(kMaxX);
        t.y = rnd(kMaxY);
        t.zapped = false;
        t.corpse = kCorpseShot;
    }
    return true;
}

bool CMoteur::newGame()
{
    mGame += 1;
    mInputs.newGame();
    mRemaining = kNbTortues;
    mShots = 0;
    // The panel still shows the last game's numbers: show the fresh ones at once.
    mScoreDirty = true;
    mPhase = 0;
    mOver.store(false);
    mUnderWay.store(false);
    // The player asked for this game: it starts, whatever they paused before.
    mPause.fetch_and(~kPauseKey);
    mQuietEnd.store(false);
    mRunning.store(true);
    return createTortues();
}

void CMoteur::threadEntryPoint()
{
    if (gMoteur)
        gMoteur->boucleMoteur();
}

void CMoteur::boucleMoteur()
{
    mFrameSem = platform::create_sem(0, "frame rate sem");
    startLoop();
    for (;;) {
        // Paused, no frame runs: a recording holds no paused time.
        waitWhilePaused();
        if (!mInputs.running(mRunning.load(kRelaxed)))
            break;
        const platform::bigtime_t start = platform::system_time();
        runFrame();
        // No catch-up: an overrunning frame is followed at once by the next.
        const platform::bigtime_t left = start + kFramePeriod - platform::system_time();
        if (left > 0 && mInputs.paced()) {
            if (mFrameSem >= 0)
                platform::acquire_sem_etc(mFrameSem, 1, left);
            else
                platform::snooze(left);
        }
        if (gameOver())
            break;
    }
    mInputs.finish(mRemaining, mShots, gVideo->playfieldHash());
    // A playback that reached its end quits; the end of the game it shows is
    // no new result. Asked before the closing pause, which then shows it.
    if (mInputs.replaying() && mRunning.load(kRelaxed)) {
        if (platform::Application* app = platform::Application::Current())
            app->PostMessage(platform::kQuitRequested);
    }
    closeLoop();
    if (mFrameSem >= 0)
        platform::delete_sem(mFrameSem);
    mFrameSem = -1;
}

void CMoteur::setPause(uint32_t reason, bool on)
{
    // A playback goes on for whoever watches it, in front or not.
    if (reason == kPauseFocus && mInputs.replaying())
        return;
    if (on)
        mPause.fetch_or(reason);
    else
        mPause.fetch_and(~reason);
    wake();
}

void CMoteur::stop(bool quiet)
{
    if (quiet)
        mQuietEnd.store(true);
    mRunning.store(false);
    wake();
}

void CMoteur::wake()
{
    mWake.fetch_add(1);
    mWake.notify_all();
}

void CMoteur::waitWhilePaused()
{
    if (!isPaused() || !mRunning.load())
        return;
    const platform::bigtime_t start = platform::system_time();
    // The voices stand still where they are: a loop goes on from there.
    mSound.setPaused(true);
    gVideo->drawBanner("PAUSED");
    gVideo->redraw(1);
    for (uint32_t seen = mWake.load(); isPaused() && mRunning.load(); seen = mWake.load())
        mWake.wait(seen);
    // The idle timer stood still too.
    mLastActivity += platform::system_time() - start;
    mSound.setPaused(false);
}

void CMoteur::startLoop()
{
    if (mSoundOk) {
        mSound.start();
        playSound(kSoundIn);
    }
    changementArme(0);
    mScrollX = 640;
    mScrollY = 360;
    gVideo->setScroll(mScrollX, mScrollY);
    mLastActivity = platform::system_time();
    mIdleDelay = 10 + rnd(10);
}

void CMoteur::runFrame()
{
    bool activity = false;

    mInputs.takeFrame(mFrame);
    if (mFrame.hasCommand) {
        const int32_t x = static_cast<int32_t>(mFrame.value);
        const int32_t y = mFrame.data;
        switch (mFrame.code) {
        case kCmdArme:
            playSound(kSoundSelect);
            changementArme(x);
            activity = true;
            break;
        case kCmdFusil:
            playSound(kSoundGun);
            tirFusil(x, y);
            activity = true;
            break;
        case kCmdElec:
            playSound(kSoundElec);
            electrocuter(x, y);
            activity = true;
            break;
        case kCmdExplose:
            playSound(kSoundGun);
            tirExplose(x, y);
            activity = true;
            break;
        case kCmdRedraw:
            changementArme(x);
            break;
        default:
            break;
        }
    }

    const int32_t mode = mMode.load(kRelaxed);
    if (mode == kModeAutoRifle && mFrame.fireHeld) {
        playSound(kSoundGun);
        tirFusil(mFrame.mouseX, mFrame.mouseY);
        activity = true;
    } else if (mode == kModeRoller) {
        // The roller's sound repeats for as long as it runs.
        if (mSoundOk && !mSound.hasSingle(kSoundRoller))
            playSound(kSoundRoller);
        avanceRouleau();
        activity = true;
    }

    if (activity) {
        mLastActivity = platform::system_time();
    } else if (mInputs.idleTimerRanOut(mFrame, mLastActivity, mIdleDelay)) {
        makeFunSound();
        mLastActivity = platform::system_time();
        mIdleDelay = 10 + rnd(10);
    }
    mInputs.endFrame(mFrame);

    oneFrame();
    mUnderWay.store(mShots != 0 || mRemaining != kNbTortues, kRelaxed);
}

bool CMoteur::gameOver()
{
    if (mRemaining != 0)
        return false;
    mOver.store(true);
    platform::Message message(kEndOfGame);
    message.AddInt32("zorp", int32_t(kNbTortues));
    message.AddInt32("shoot", static_cast<int32_t>(mShots));
    message.AddInt32("game", static_cast<int32_t>(mGame));
    if (platform::Application* app = platform::Application::Current())
        app->PostMessage(message);
    return true;
}

void CMoteur::closeLoop()
{
    if (!mSoundOk || mQuietEnd.load())
        return;
    playSound(kSoundOut);
    // Quitting waits the pause out; a new game or a second quit cuts it short.
    // The last zorp's death pauses here too: only a quit says the game is ending.
    bool quitShown = false;
    const platform::bigtime_t end = platform::system_time() + kClosingPause;
    for (platform::bigtime_t left = kClosingPause; left > 0 && !mQuietEnd.load();
         left = end - platform::system_time()) {
        if (!quitShown && !mRunning.load()) {
            showQuitting();
            quitShown = true;
        }
        platform::snooze(std::min(left, kFramePeriod));
    }
}

void CMoteur::showQuitting()
{
    gVideo->dimPlayfield();
    gVideo->drawBanner("QUITTING");
    gVideo->redraw(1);
}

void CMoteur::oneFrame()
{
    gVideo->clearScreen(1);
    bougeTortues(mPhase);
    mPhase = mPhase == 0 ? 1 : 0;
    gVideo->redraw(1);
    tryScroll();
    if (mScoreDirty) {
        gVideo->setScore(static_cast<uint16_t>(mRemaining), static_cast<uint16_t>(mShots));
        gVideo->drawScore();
        gVideo->redraw(2);
        mScoreDirty = false;
    }
}

void CMoteur::playSound(uint32_t index)
{
    if (mSoundOk)
        mSound.addSingle(index);
}

// Plays every sound of a group once, in random order, before any repeats.
void CMoteur::shuffleBag(uint32_t& mask, uint32_t count, uint32_t base)
{
    const uint32_t full = (1u << count) - 1;
    if (mask == full)
        mask = 0;
    uint32_t k;
    do {
        k = static_cast<uint32_t>(rnd(static_cast<int32_t>(count)));
    } while (mask & (1u << k));
    mask |= 1u << k;
    playSound(base + k);
}

void CMoteur::makeAhSound()
{
    shuffleBag(mAhMask, kNbAhSounds, kSoundAh);
}

void CMoteur::makeFunSound()
{
    shuffleBag(mFunMask, kNbFunSounds, kSoundFun);
}

const CMoteur::Heading& CMoteur::heading(uint32_t index)
{
    const double dir = mTortues[index].dir;
    Heading& h = mHeadings[index];
    // Bit for bit: the same heading always gives the same values.
    if (std::memcmp(&h.dir, &dir, sizeof dir) != 0)
        h = {dir, std::cos(dir), std::sin(dir)};
    return h;
}

void CMoteur::bougeTortues(uint32_t phase)
{
    const int32_t limit = 5 + rnd(8);
    const int32_t mode = mMode.load(kRelaxed);

    for (uint32_t i = 0; i < mNbTortues; i++) {
        STortue& t = mTortues[i];
        if (t.life > 0 && t.zapped) {
            gVideo->blitSpriteMask(t.x, t.y, kSpriteZapped + phase, 0);
            t.life -= 1;
            if (mode != kModeElectric)
                t.zapped = false;
            if (t.life == 0) {
                mRemaining -= 1;
                mScoreDirty = true;
                makeAhSound();
            }
        } else if (t.life > 0) {
            double s = t.speed;
            if (s > limit)
                s = s - 1;
            else if (s < 1)
                s = s + 3;
            t.speed = s;

            const uint32_t quadrant = static_cast<uint32_t>(truncate((t.dir + kPi / 4) * 2 / kPi)) & 3;
            const Heading& h = heading(i);
            const int32_t nx = truncate(h.cos * s + t.x);
            const int32_t ny = truncate(h.sin * s + t.y);
            const bool outX = nx < 0 || nx >= kMaxX;
            const bool outY = ny < 0 || ny >= kMaxY;
            if (outX || outY) {
                double dir = t.dir;
                if (outX)
                    dir = 2 * kPi - (t.dir + kPi / 2) - kPi / 2;
                if (outY)
                    dir = 2 * kPi - t.dir;
                if (dir < 0)
                    dir += 2 * kPi;
                t.dir = dir;
            } else {
                t.x = nx;
                t.y = ny;
            }
            gVideo->blitSpriteMask(t.x, t.y, mWalkSprite[quadrant] + phase, 0);
        } else if (t.sliding) {
            if (t.speed > 0) {
                const Heading& h = heading(i);
                const int32_t nx = truncate(h.cos * t.speed + t.x);
                const int32_t ny = truncate(h.sin * t.speed + t.y);
                if (onField(nx, ny)) {
                    t.x = nx;
                    t.y = ny;
                }
                t.speed -= 1;
            }
            gVideo->blitSpriteMask(t.x, t.y, kSpriteCorpse + t.corpse, 0);
            if (t.speed <= 0) {
                // From now on the background carries the corpse.
                t.sliding = false;
                gVideo->blitSpriteFond(t.x, t.y, kSpriteCorpse + t.corpse);
            }
        }
    }

    if (mode == kModeRoller)
        gVideo->blitSpriteMask(mRouleauX, mRouleauY, kSpriteRoller + phase, 0);
    else if (mode == kModeMarker)
        gVideo->blitSpriteMask(mMarkerX, mMarkerY, kSpriteMarker, 0);

    // A playback shows where its player aimed all along; a game, only while firing.
    const bool aimed =
        mInputs.replaying() && (mFrame.transit == platform::kInsideView || mFrame.transit == platform::kEnteredView);
    if (mFrame.fireHeld || aimed) {
        const int32_t x = std::clamp(mFrame.mouseX - 16, 0, kMaxX);
        const int32_t y = std::clamp(mFrame.mouseY - 16, 0, kMaxY);
        gVideo->blitSpriteMask(x, y, kSpriteFireMark, 0);
    }
}

void CMoteur::changementArme(int32_t slot)
{
    switch (slot) {
    case 0:
        mMode.store(kModeRifle, kRelaxed);
        break;
    case 1:
        mMode.store(kModeAutoRifle, kRelaxed);
        break;
    case 2:
    case 6:
        mMode.store(kModeExplosive, kRelaxed);
        break;
    case 3:
        mMode.store(kModeElectric, kRelaxed);
        break;
    case 4:
        mMode.store(kModeRoller, kRelaxed);
        mRouleauX = mScrollX;
        mRouleauY = 720;
        // The window stores the pointer's fields one by one: a pointer that
        // has just left the view may still read as in it, over the menu bar.
        if (mFrame.transit == platform::kInsideView)
            mRouleauY = std::max(mFrame.mouseY, 0);
        if (mRouleauY > 656)
            mRouleauY = mScrollY + rnd(288);
        if (mRouleauY > 64)
            mRouleauY -= 64;
        break;
    case 5:
        mMode.store(kModeMarker, kRelaxed);
        mMarkerX = mScrollX;
        mMarkerY = 0;
        if (mFrame.transit == platform::kInsideView)
            mMarkerX = std::max(mFrame.mouseX, 0);  // likewise, beside the field
        if (mFrame.mouseY > 656 || mMarkerX > 1216)
            mMarkerX = mScrollX + rnd(576);
        break;
    case 7:
        // A playback ends where its recording did, which its demo says.
        if (platform::Application* app = platform::Application::Current(); app && !mInputs.replaying())
            app->PostMessage(platform::kQuitRequested);
        break;
    default:
        break;
    }

    gVideo->blitSpriteMask(0, 0, kSpritePanel, 1);
    for (int32_t i = 0; i < 7; i++) {
        const uint32_t sprite = (i == slot ? kSpriteIconChosen : kSpriteIcon) + static_cast<uint32_t>(i);
        gVideo->blitSpriteMask(64 * (i % 4), 64 * (i / 4), sprite, 1);
    }
    gVideo->blitSpriteMask(192, 64, kSpriteIconExit, 1);
    gVideo->redraw(2);
}

void CMoteur::kill(STortue& t, double speed, int32_t corpse)
{
    mRemaining -= 1;
    mScoreDirty = true;
    t.life = 0;
    t.speed = speed;
    t.corpse = corpse;
    makeAhSound();
}

void CMoteur::tirFusil(int32_t x, int32_t y)
{
    mShots += 1;
    mScoreDirty = true;
    for (uint32_t i = 0; i < mNbTortues; i++) {
        STortue& t = mTortues[i];
        if (t.life > 0 && inBox(t, x, y)) {
            kill(t, 0, t.corpse);
            break;
        }
    }
    const int64_t px = x;
    const int64_t py = y;
    for (uint32_t i = 0; i < mNbTortues; i++) {
        STortue& t = mTortues[i];
        if (t.life > 0 && px - 112 <= t.x && t.x <= px + 80 && py - 112 <= t.y && t.y <= py + 80) {
            t.speed = fleeSpeed(t.speed);
            t.dir = fleeHeading(t, x, y);
        }
    }
}

void CMoteur::tirExplose(int32_t x, int32_t y)
{
    mShots += 1;
    mScoreDirty = true;
    const int64_t px = x;
    const int64_t py = y;
    for (uint32_t i = 0; i < mNbTortues; i++) {
        STortue& t = mTortues[i];
        if (t.life > 0 && t.x + 16 >= px - 96 && t.x - 16 <= px + 96 && t.y + 16 >= py - 96 &&
            t.y - 16 <= py + 96) {
            t.dir = fleeHeading(t, x, y);
            kill(t, fleeSpeed(t.speed), kCorpseBlownUp);
        }
    }
}

void CMoteur::electrocuter(int32_t x, int32_t y)
{
    mShots += 1;
    mScoreDirty = true;
    for (uint32_t i = 0; i < mNbTortues; i++) {
        STortue& t = mTortues[i];
        if (t.life > 0 && inBox(t, x, y)) {
            t.zapped = !t.zapped;
            t.life -= 1;
            t.speed = 0;
            t.corpse = kCorpseBurnt;
            if (t.life == 0) {
                mRemaining -= 1;
                mScoreDirty = true;
                makeAhSound();
            }
            return;
        }
    }
}

void CMoteur::avanceRouleau()
{
    const int64_t x1 = int64_t(mRouleauX) + 32;
    const int64_t y1 = int64_t(mRouleauY) + 32;
    const int64_t x2 = int64_t(mRouleauX) + 64;
    const int64_t y2 = int64_t(mRouleauY) + 64;
    for (uint32_t i = 0; i < mNbTortues; i++) {
        STortue& t = mTortues[i];
        if (t.life > 0 && (inBox(t, x1, y1) || inBox(t, x2, y2))) {
            kill(t, 0, kCorpseRunOver);
            break;
        }
    }
    mRouleauX += 8;
    if (mRouleauX > mScrollX + 640 || mRouleauX > 1216) {
        changementArme(0);
        mShots += 1;
        mScoreDirty = true;
    }
}

void CMoteur::postCommand(uint32_t code, uint32_t value, int32_t data)
{
    if (gThreadMoteur)
        gThreadMoteur->postMessage(gThreadMoteur, code, value, reinterpret_cast<void*>(intptr_t(data)));
}

void CMoteur::mouseDown(int32_t x, int32_t y)
{
    if (mInputs.replaying() || isPaused())
        return;
    mInputs.buttonDown();
    switch (mMode.load(kRelaxed)) {
    case kModeRifle:
        postCommand(kCmdFusil, static_cast<uint32_t>(x), y);
        break;
    case kModeExplosive:
        postCommand(kCmdExplose, static_cast<uint32_t>(x), y);
        break;
    case kModeElectric:
        postCommand(kCmdElec, static_cast<uint32_t>(x), y);
        break;
    default:
        // The automatic rifle fires from the frame loop; the roller runs by itself.
        break;
    }
}

void CMoteur::mouseUp()
{
    if (mInputs.replaying())
        return;
    mInputs.buttonUp();
}

void CMoteur::mouseMoved(int32_t x, int32_t y, uint32_t transit)
{
    if (mInputs.replaying())
        return;
    mInputs.pointerMoved(x, y, transit);
}

void CMoteur::keyDown(uint32_t key)
{
    if (key == 'p' || key == 'P') {
        mPause.fetch_xor(kPauseKey);
        wake();
        return;
    }
    int32_t slot = -1;
    switch (key) {
    case '1': case 'f': case 'F': slot = 0; break;
    case '2': case 'u': case 'U': slot = 1; break;
    case '3': case 'c': case 'C': slot = 2; break;
    case '4': case 'r': case 'R': slot = 3; break;
    case '5': case 'e': case 'E': slot = 4; break;
    case '6': case 'm': case 'M': slot = 5; break;
    case '7': case 'l': case 'L': slot = 6; break;
    case '8': case 0x1B: slot = 7; break;
    default: break;
    }
    if (slot < 0)
        return;
    if (takesCommands()) {
        postCommand(kCmdArme, static_cast<uint32_t>(slot), 0);
    } else if (slot == 7) {
        // A playback, a paused game or one that is ending takes no orders
        // but the one to quit.
        if (platform::Application* app = platform::Application::Current())
            app->PostMessage(platform::kQuitRequested);
    }
}

bool CMoteur::takesCommands() const
{
    return !mInputs.replaying() && !isPaused() && mRunning.load() && !mOver.load();
}

void CMoteur::redrawArme()
{
    // A playback draws what the demo holds.
    if (!mInputs.replaying())
        postCommand(kCmdRedraw, 0, 0);
}

void CMoteur::tryScroll()
{
    if (mFrame.transit != platform::kInsideView)
        return;
    const int32_t rx = mFrame.mouseX - mScrollX;
    const int32_t ry = mFrame.mouseY - mScrollY;

    int32_t sx = mScrollX;
    if (rx < 64 && sx > 0)
        sx = std::max(sx - 10, 0);
    else if (rx > 576 && sx < 630)
        sx += 10;

    int32_t sy = mScrollY;
    if (ry < 64 && sy > 0)
        sy = std::max(sy - 10, 0);
    else if (ry > 288 && sy < 358)
        sy += 10;

    if (sx != mScrollX || sy != mScrollY) {
        mScrollX = sx;
        mScrollY = sy;
        // The pointer keeps its place in the view, so it moves over the field.
        mFrame.mouseX = sx + rx;
        mFrame.mouseY = sy + ry;
        mInputs.pointerScrolled(mFrame.mouseX, mFrame.mouseY);
        gVideo->setScroll(static_cast<uint32_t>(sx), static_cast<uint32_t>(sy));
    }
}
