#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <limits>

#include "engine/CFrameInputs.h"
#include "engine/RandomNumbers.h"
#include "engine/SFrameInput.h"
#include "engine/STortue.h"
#include "platform/core/Semaphore.h"
#include "platform/core/Time.h"
#include "sound/CSound.h"

// The game: the zorps, the weapons, the view position and the score, run
// by the engine thread at 25 frames per second. Input arrives from the
// window's thread through the public operations, which only note the
// pointer and post commands to the engine thread's port.
class CMoteur {
public:
    static constexpr uint32_t kNbTortues = 200;
    static constexpr platform::bigtime_t kFramePeriod = 40000;
    static constexpr platform::bigtime_t kClosingPause = 6000000;

    // Fire modes: what a press on the playfield does with the chosen weapon.
    static constexpr int32_t kModeRifle = 0;
    static constexpr int32_t kModeAutoRifle = 1;  // fires every frame while held
    static constexpr int32_t kModeMarker = 2;
    static constexpr int32_t kModeRoller = 3;
    static constexpr int32_t kModeExplosive = 5;  // dynamite and bomb
    static constexpr int32_t kModeElectric = 6;

    // Why the game stands still; any of them pauses it, and it goes on once
    // none is left.
    static constexpr uint32_t kPauseKey = 1;    // the player pressed P or Pause
    static constexpr uint32_t kPauseFocus = 2;  // the window is in the background or minimised
    static constexpr uint32_t kPauseMenu = 4;   // the menu is open
    static constexpr uint32_t kPauseAlert = 8;  // an alert is up

    CMoteur();
    virtual ~CMoteur();

    bool init();
    static void threadEntryPoint();

    // Window thread.
    void mouseDown(int32_t x, int32_t y);
    void mouseUp();
    void mouseMoved(int32_t x, int32_t y, uint32_t transit);
    void keyDown(uint32_t key);
    // Any thread: `reason` begins or ends. A playback is not paused by the
    // window going to the background.
    void setPause(uint32_t reason, bool on);
    bool isPaused() const { return mPause.load() != 0; }
    // Application thread.
    void redrawArme();
    // Ends the frame loop, a pause included; `quiet` (a new game) also
    // leaves out the closing sound and pause, or cuts them short.
    void stop(bool quiet);
    // A fresh game: 200 new zorps, both counters and the slot as at start-up.
    // Only while no engine thread runs; false when the zorps can't be made.
    bool newGame();
    // True once the last zorp of the game is dead.
    bool isOver() const { return mOver.load(); }
    // True once the game has something to lose: a shot fired or a zorp dead.
    bool isUnderWay() const { return mUnderWay.load(); }
    // The number of the game under way, 1 for the first; its end carries it
    // in the field "game". Changes only in newGame.
    uint32_t game() const { return mGame; }

    // Where the frames take their input: live, recorded, or from a demo.
    CFrameInputs& inputs() { return mInputs; }
    // The mixer, whose volume any thread may set.
    CSound& sound() { return mSound; }

    // Cleared by the application (through stop) to stop the engine.
    std::atomic<bool> mRunning;
    // Set with mRunning cleared to stop for a new game, or by a second quit:
    // no closing sound or pause, and a closing pause under way is cut short.
    std::atomic<bool> mQuietEnd;

protected:
    void boucleMoteur();
    // The loop's pieces, run around the pacing wait: the set-up before the
    // first frame, one frame's work, the end-of-game check, and the close.
    void startLoop();
    void runFrame();
    bool gameOver();
    void closeLoop();

    // Blocks while the game is paused, the sounds held and "PAUSED" shown,
    // until it goes on or is stopped; at once when it is not paused.
    void waitWhilePaused();
    // What the playfield shows while the game quits.
    void showQuitting();

    void oneFrame();
    void makeAhSound();
    void makeFunSound();

    bool createTortues();
    void bougeTortues(uint32_t phase);

    void changementArme(int32_t slot);
    void tirFusil(int32_t x, int32_t y);
    void tirExplose(int32_t x, int32_t y);
    void electrocuter(int32_t x, int32_t y);
    void avanceRouleau();

    void tryScroll();

    // The low 15 bits of a draw, as the game always took them from rand().
    int32_t rand15();
    // r * n / 32768 with r a 15-bit draw.
    int32_t rnd(int32_t n);

    uint32_t mPhase;
    int32_t mWalkSprite[4];
    STortue* mTortues;
    uint32_t mNbTortues;
    // Written by the engine, read by the window thread's mouseDown.
    std::atomic<int32_t> mMode;
    int32_t mScrollX;
    int32_t mScrollY;
    int32_t mMarkerX;
    int32_t mMarkerY;
    int32_t mRouleauX;
    int32_t mRouleauY;
    // The live input, and this frame's share of it: the command and the
    // pointer as the frame reads them (tryScroll moves the pointer).
    CFrameInputs mInputs;
    SFrameInput mFrame;
    // Engine thread only; init seeds it with the input's seed.
    RandomNumbers mRandom;
    bool mSoundOk;
    CSound mSound;
    uint32_t mAhMask;
    uint32_t mFunMask;
    uint32_t mRemaining;
    uint32_t mShots;
    bool mScoreDirty;
    std::atomic<bool> mOver;
    // Written by the engine each frame, read by the application's New Game.
    std::atomic<bool> mUnderWay;
    uint32_t mGame;

    // The pause's reasons, set by any thread; mWake changes whenever they or
    // the run flag do, and a paused engine thread waits on it.
    std::atomic<uint32_t> mPause;
    std::atomic<uint32_t> mWake;

    // The idle timer: last activity and the delay, in whole seconds, before an idle sound.
    platform::bigtime_t mLastActivity;
    int32_t mIdleDelay;
    platform::sem_id mFrameSem;

private:
    // A heading's cosine and sine, worked out again only when the zorp turns:
    // most walk straight on for many frames. Each entry starts as what a
    // NaN heading would give, so that no heading finds a wrong one.
    struct Heading {
        double dir = std::numeric_limits<double>::quiet_NaN();
        double cos = std::numeric_limits<double>::quiet_NaN();
        double sin = std::numeric_limits<double>::quiet_NaN();
    };
    const Heading& heading(uint32_t index);
    std::array<Heading, kNbTortues> mHeadings;

    void playSound(uint32_t index);
    void kill(STortue& tortue, double speed, int32_t corpse);
    void shuffleBag(uint32_t& mask, uint32_t count, uint32_t base);
    void postCommand(uint32_t code, uint32_t value, int32_t data);
    void wake();
    // Whether the frame loop still takes commands from the port; when it does
    // not, a quit goes straight to the application.
    bool takesCommands() const;
};
