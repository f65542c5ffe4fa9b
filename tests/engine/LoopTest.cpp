/*
 * Drives the engine frame by frame with runFrame, or as a whole with boucleMoteur, and checks what
 * commands, time and the last death do to it. Commands go to the port of gThreadMoteur and a frame
 * takes at most one of them; results show in the engine's members, the fake video's score and the
 * message posted to the application. Tests that run the loop on a second thread steer it through
 * the port, the mouse handlers and mRunning, and read the engine's results only after that thread
 * has ended. The last two tests build an engine of their own to check init with and without an
 * audio device.
 */
#include <atomic>
#include <bit>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "engine/Globals.h"
#include "platform/core/Time.h"
#include "platform/view/View.h"

// The frame loop: commands from the port, the idle timer and the two
// shuffle bags, the end of the game and the run flag.

using LoopTest = EngineTest;

namespace {

// In seconds, like mIdleDelay, whereas mLastActivity is in microseconds.
constexpr int32_t kNever = 1000000000;  // an idle delay no test reaches

}  // namespace

TEST_F(LoopTest, CommandsAreCarriedOutAndMostCountAsActivity)
{
    const struct {
        const char* name;
        uint32_t code;
        uint32_t value;
        int32_t data;
        // A redraw puts modes 1 and 3 back to 0, yet does not count as activity.
        int32_t modeBefore, modeAfter;
        uint32_t shots;
        bool activity;
    } cases[] = {
        {"weapon", platform::FourCC("mArm"), 1, 0, 0, 1, 0, true},
        {"rifle", platform::FourCC("mFuz"), 50, -20, 0, 0, 1, true},
        {"electrocution", platform::FourCC("mElc"), 900, 600, 6, 6, 1, true},
        {"explosive", platform::FourCC("mExp"), 900, 600, 5, 5, 1, true},
        {"redraw from the automatic rifle", platform::FourCC("rdrw"), 0, 0, 1, 0, 0, false},
        {"redraw from the roller", platform::FourCC("rdrw"), 0, 0, 3, 0, 0, false},
        {"unknown code", platform::FourCC("mXyz"), 1, 1, 1, 1, 0, false},
        {"no command", 0, 0, 0, 5, 5, 0, false},
        {"roller runs by itself", 0, 0, 0, 3, 3, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        moteur.keep(1);
        moteur.place(0, 60, 40, 0, 3);  // near the rifle shot at (50, -20)
        moteur.setView(0, 0);
        moteur.mRouleauX = 0;
        moteur.mMode = c.modeBefore;
        moteur.mShots = 0;
        moteur.mLastActivity = 0;
        // Activity is recognised by mLastActivity leaving 0. An idle sound renews that time too,
        // so the idle timer must not run out during the frame.
        moteur.mIdleDelay = kNever;
        // The codes in the table are already packed, so this posts directly; post() wants the four
        // letters. A code of 0 leaves the port empty.
        if (c.code != 0)
            gThreadMoteur->postMessage(gThreadMoteur, c.code, c.value,
                                       reinterpret_cast<void*>(static_cast<intptr_t>(c.data)));
        moteur.runFrame();
        // Holds for the unknown code too: it must be taken out, or it would stay in front of later
        // commands.
        EXPECT_EQ(waiting(), 0);
        EXPECT_EQ(moteur.mMode.load(), c.modeAfter);
        EXPECT_EQ(moteur.mShots, c.shots);
        EXPECT_EQ(moteur.mLastActivity != 0, c.activity);
        if (c.code == platform::FourCC("mFuz")) {
            EXPECT_GT(moteur.zorp(0).speed, 10) << "y went through the port as -20: the zorp at y 40 fled";
        }
    }
}

TEST_F(LoopTest, AutomaticRifleFiresEveryFrameWhileHeld)
{
    moteur.keep(0);
    moteur.changementArme(1);
    moteur.setView(0, 0);
    moteur.mouseMoved(200, 200, 1);
    moteur.mLastActivity = 0;
    moteur.mIdleDelay = kNever;
    // Choosing the rifle is not enough: a frame without the button down neither fires nor counts
    // as activity.
    moteur.runFrame();
    EXPECT_EQ(moteur.mShots, 0u);
    EXPECT_EQ(moteur.mLastActivity, 0);
    moteur.mouseDown(200, 200);
    for (uint32_t f = 1; f <= 3; f++) {
        moteur.runFrame();
        EXPECT_EQ(moteur.mShots, f);
    }
    EXPECT_NE(moteur.mLastActivity, 0);
}

TEST_F(LoopTest, CommandsPostedTogetherTakeOneFrameEach)
{
    moteur.keep(0);
    post("mArm", 1);
    post("mArm", 2);
    post("mArm", 3);
    // Slot and mode numbers differ: slots 1, 2 and 3 give modes 1, 5 and 6. The fourth frame finds
    // the port empty and keeps 6.
    for (int32_t mode : {1, 5, 6, 6}) {
        moteur.runFrame();
        EXPECT_EQ(moteur.mMode.load(), mode);
    }
    EXPECT_EQ(waiting(), 0);
}

TEST_F(LoopTest, IdleSoundAfterTheDelayThenANewDelay)
{
    moteur.keep(0);
    moteur.startLoop();
    EXPECT_TRUE(moteur.mIdleDelay >= 10 && moteur.mIdleDelay <= 19);
    // Half a second on either side of the delay leaves room for the time the frame itself takes.
    const struct {
        double idleSeconds;
        int32_t delay;
        bool sounds;
    } cases[] = {{9.5, 10, false}, {10.5, 10, true}, {18.5, 19, false}, {19.5, 19, true}, {60, 19, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.idleSeconds);
        // The mask holds one bit for each sound played, so starting from 0 a count of 1 means a
        // single sound, even after 60 idle seconds.
        moteur.mFunMask = 0;
        moteur.mIdleDelay = c.delay;
        const platform::bigtime_t before = platform::system_time();
        moteur.mLastActivity = before - platform::bigtime_t(c.idleSeconds * 1e6);
        moteur.runFrame();
        EXPECT_EQ(std::popcount(moteur.mFunMask), c.sounds ? 1 : 0);
        if (c.sounds) {
            // The sound itself restarts the idle time, so the next one has to wait for the whole
            // of a newly drawn delay.
            EXPECT_GE(moteur.mLastActivity, before);
            EXPECT_TRUE(moteur.mIdleDelay >= 10 && moteur.mIdleDelay <= 19) << moteur.mIdleDelay;
        } else {
            EXPECT_EQ(moteur.mIdleDelay, c.delay);
        }
    }
}

TEST_F(LoopTest, ShuffleBagsPlayEachSoundOnceBeforeAnyRepeats)
{
    const struct {
        const char* name;
        // Pointers to members let one loop check both bags, each with its own function and mask.
        void (TestMoteur::*make)();
        uint32_t TestMoteur::*mask;
        int count;
    } bags[] = {
        {"death cries", &TestMoteur::makeAhSound, &TestMoteur::mAhMask, 10},
        {"idle sounds", &TestMoteur::makeFunSound, &TestMoteur::mFunMask, 5},
    };
    for (const auto& bag : bags) {
        SCOPED_TRACE(bag.name);
        for (int cycle = 0; cycle < 3; cycle++) {
            for (int n = 1; n <= bag.count; n++) {
                const uint32_t before = moteur.*bag.mask;
                (moteur.*bag.make)();
                const uint32_t after = moteur.*bag.mask;
                EXPECT_EQ(std::popcount(after), n);
                // The first draw of a cycle starts the bag over, so the old bits are gone and only
                // later draws must keep them. With five sounds, a mask of 31 is followed by a
                // single bit.
                if (n > 1) {
                    EXPECT_EQ(after & before, before) << "a new sound each time";
                }
            }
            // A full bag stays full until the next draw: 1023 for ten sounds, 31 for five.
            EXPECT_EQ(moteur.*bag.mask, (1u << bag.count) - 1);
        }
    }
}

TEST_F(LoopTest, LastDeathPostsOneEndMessageAndNoFurtherFrameRuns)
{
    moteur.keep(1);
    // It stands still, 10 pixels from the posted shot on each axis, so that one shot kills it.
    moteur.place(0, 600, 300, 0, 0);
    moteur.mShots = 41;
    post("mFuz", 610, 310);
    post("mArm", 1);
    moteur.boucleMoteur();  // returns at once without sound

    const auto message = posted();
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->what, platform::FourCC("cEnd"));
    EXPECT_EQ(message->FindInt32("zorp"), 200) << "the zorps of a game, not the count left";
    EXPECT_EQ(message->FindInt32("shoot"), 42);
    EXPECT_EQ(message->FindInt32("game"), 1) << "the first game's number";
    EXPECT_FALSE(posted().has_value());
    EXPECT_EQ(moteur.mPhase, 1u) << "one frame only";
    EXPECT_EQ(waiting(), 1) << "the command behind the last shot is never read";
    // The last death ends the loop without clearing the run flag, so the flag alone does not tell
    // whether a game is over; isOver() does.
    EXPECT_TRUE(moteur.mRunning.load());
    EXPECT_EQ(video.scoreZorps(), 0);
    EXPECT_EQ(video.scoreShots(), 42);
}

// A new game after the end: 200 zorps afresh, both counters and the slot
// back, and the panel showing the fresh counters with the first frame.
TEST_F(LoopTest, NewGameAfterTheEndStartsAfresh)
{
    moteur.keep(1);
    moteur.place(0, 600, 300, 0, 0);
    moteur.mShots = 41;
    post("mFuz", 610, 310);
    moteur.boucleMoteur();
    ASSERT_TRUE(posted().has_value());
    EXPECT_TRUE(moteur.isOver());
    // This and the cleared run flag are leftovers that the new game must replace before its first
    // frame.
    moteur.mMode = 1;
    moteur.mRunning = false;
    // The button was down when the game ended, and its release was lost.
    moteur.mouseDown(300, 300);
    moteur.mouseMoved(300, 300, platform::kExitedView);

    ASSERT_TRUE(moteur.newGame());
    EXPECT_EQ(moteur.game(), 2u);
    // Entering the view brings back a press the engine still remembers as held, so this would show
    // one that newGame had failed to forget.
    moteur.mouseMoved(300, 300, platform::kEnteredView);
    moteur.latch();
    EXPECT_FALSE(moteur.mFrame.fireHeld) << "only a new press fires in the new game";
    EXPECT_FALSE(moteur.isOver());
    EXPECT_TRUE(moteur.mRunning.load());
    EXPECT_EQ(moteur.mRemaining, CMoteur::kNbTortues);
    EXPECT_EQ(moteur.mShots, 0u);
    ASSERT_EQ(moteur.mNbTortues, CMoteur::kNbTortues);
    for (uint32_t i = 0; i < moteur.mNbTortues; i++) {
        EXPECT_EQ(moteur.zorp(i).life, 10) << i;
        EXPECT_TRUE(moteur.zorp(i).sliding) << i;
    }
    moteur.startLoop();
    EXPECT_EQ(moteur.mMode.load(), 0);
    EXPECT_TRUE(moteur.frame());
    // The last game left 0 and 42 on the panel. The first frame must bring it up to date although
    // nothing is shot in it.
    EXPECT_EQ(video.scoreZorps(), 200);
    EXPECT_EQ(video.scoreShots(), 0);
}

TEST_F(LoopTest, ClearingTheRunFlagStopsTheLoopWithoutAnEndMessage)
{
    moteur.keep(5);
    for (uint32_t i = 0; i < 5; i++)
        moteur.place(i, 1100, 500 + 20 * i);  // out of the rifle's reach
    std::thread engine([this] { moteur.boucleMoteur(); });
    post("mArm", 1);
    // An empty port says that the command was taken, not that it has been carried out; the mode is
    // therefore checked after the join.
    while (waiting() != 0)
        platform::snooze(1000);
    // The window's thread meanwhile: moves, presses and releases.
    for (int i = 0; i < 200; i++) {
        // i % 4 runs through entering, inside, leaving and outside, while the engine's thread is
        // taking the pointer for its frames.
        moteur.mouseMoved(100 + i, 100 + i, i % 4);
        if (i % 3 == 0)
            moteur.mouseDown(100 + i, 100 + i);
        else
            moteur.mouseUp();
        platform::snooze(500);
    }
    moteur.mRunning = false;
    engine.join();
    EXPECT_FALSE(posted().has_value());
    EXPECT_EQ(moteur.mMode.load(), 1);
}

namespace {

// Atomic, because the test's thread sets it while the engine's thread polls it.
std::atomic<bool> gGo{false};

// The engine thread, held back until its script waits in the port.
void gatedEngine()
{
    while (!gGo.load())
        platform::snooze(1000);
    CMoteur::threadEntryPoint();
}

}  // namespace

// Explosive clicks sweeping the whole playfield, several times over.
static std::vector<std::pair<int32_t, int32_t>> sweepScript()
{
    std::vector<std::pair<int32_t, int32_t>> clicks;
    const int32_t xs[] = {112, 336, 560, 784, 1008, 1232};
    const int32_t ys[] = {112, 336, 560, 700};
    // 112 + 1232 = 1344, so odd sweeps hit the same columns from right to left. That makes 5 x 4 x
    // 6 = 120 clicks.
    for (int sweep = 0; sweep < 5; sweep++)
        for (int32_t y : ys)
            for (int32_t x : xs)
                clicks.emplace_back(sweep % 2 ? 1344 - x : x, y);
    return clicks;
}

TEST_F(LoopTest, WholeGameEndsOnceWithEveryZorpDead)
{
    const auto clicks = sweepScript();
    // The 120 clicks and the weapon command all wait in the port before the first threaded frame,
    // so they must fit in it together.
    ASSERT_LT(clicks.size() + 1, size_t(CThread::kPortCapacity));

    // The same script run frame by frame on this thread gives the expected end.
    uint32_t expectedShots = 0;
    {
        // A fixed seed and one command a frame make the game repeatable, so this second engine can
        // tell how many shots the threaded one will need.
        TestMoteur replay;
        replay.mSoundOk = false;
        replay.mRandom.seed(kSeed);
        ASSERT_TRUE(replay.createTortues());
        replay.startLoop();
        post("mArm", 2);
        for (const auto& [x, y] : clicks)
            post("mExp", x, y);
        while (replay.frame() && waiting() > 0) {
        }
        ASSERT_EQ(replay.mRemaining, 0u) << "the script must clear the field";
        expectedShots = replay.mShots;
        // The last death may leave clicks unread, and they are cleared out here. The end message
        // is taken as well, or the checks on the threaded game would find this one first.
        while (takeCommand()) {
        }
        ASSERT_TRUE(posted().has_value());
    }

    CThread engine;
    gGo = false;
    // Started before the script is posted to it, and held at the gate until the whole script is
    // there.
    ASSERT_TRUE(engine.launch(gatedEngine, 1));
    gThreadMoteur = &engine;
    // Seeded first and then filled, in the replay's order, so that both games draw the same random
    // numbers.
    moteur.mRandom.seed(kSeed);
    ASSERT_TRUE(moteur.createTortues());
    post("mArm", 2);
    for (const auto& [x, y] : clicks)
        post("mExp", x, y);
    // Opened only now: frames run on an empty port would let the zorps move on between clicks, and
    // the shot count could differ from the replay's.
    gGo = true;

    // The player sweeps the view around while the engine runs.
    std::optional<platform::Message> end;
    // Pointer spots that pull the view to the top-left and to the bottom-right.
    const int32_t spots[2][2] = {{10, 10}, {1270, 710}};
    // At most 600 waits of 50 ms, or 30 seconds. The spot changes every 10 rounds. Scrolling must
    // not alter the result, since the clicks are playfield positions.
    for (int i = 0; !end && i < 600; i++) {
        const int32_t* spot = spots[(i / 10) % 2];
        moteur.mouseMoved(spot[0], spot[1], 1);
        end = posted(50000);
    }
    ASSERT_TRUE(end.has_value());
    // The end message can arrive while the engine's thread is still finishing; its members are
    // read only once the thread is done.
    engine.waitForEnd();
    // The local thread object goes away with this test, so the global must not go on pointing to
    // it.
    gThreadMoteur = thread.get();

    EXPECT_EQ(end->what, platform::FourCC("cEnd"));
    EXPECT_EQ(end->FindInt32("zorp"), 200);
    EXPECT_EQ(end->FindInt32("shoot"), int32_t(expectedShots));
    EXPECT_EQ(moteur.mShots, expectedShots);
    EXPECT_FALSE(posted().has_value());
    EXPECT_EQ(moteur.mRemaining, 0u);
    for (uint32_t i = 0; i < 200; i++)
        EXPECT_EQ(moteur.zorp(i).life, 0u) << i;
}

TEST(EngineInit, WithoutAudioOutputTheGameRunsSilent)
{
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // Copied, because setenv may invalidate the text getenv returned. After this, driver is only
    // tested for null, to tell an unset variable from an empty one.
    const std::string saved = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    TestMoteur moteur;
    testing::internal::CaptureStderr();
    // A missing audio device is not a failure of init: it succeeds, and mSoundOk records that
    // there is no sound.
    EXPECT_TRUE(moteur.init());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(moteur.mSoundOk);
    // The alert sends the player to the terminal: SDL's reason is there first.
    const size_t line = err.find(": audio device: Audio target 'no-such-driver' not available\n");
    const size_t alert = err.find("Zorpwack Sound Error");
    EXPECT_NE(line, std::string::npos) << err;
    EXPECT_LT(line, alert) << err;
    EXPECT_EQ(moteur.mNbTortues, 200u);
    if (driver)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST(EngineInit, LoadsTheSoundBankAndPlacesTheZorps)
{
    // Must come before init, as SDL takes its audio driver from the environment when audio starts.
    // A driver the runner has already set is kept.
    useSilentAudio();
    TestMoteur moteur;
    ASSERT_TRUE(moteur.init());
    EXPECT_TRUE(moteur.mSoundOk);
    ASSERT_EQ(moteur.mNbTortues, 200u);
    EXPECT_EQ(moteur.mRemaining, 200u);
    EXPECT_EQ(moteur.mShots, 0u);
    EXPECT_EQ(moteur.zorp(199).life, 10u);
}
