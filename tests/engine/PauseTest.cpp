/*
 * Drives the engine through pauses, stops and new games, and checks what shows from outside: held
 * sounds, commands still waiting, ink on the playfield and messages posted. Where a call blocks
 * until a pause or the closing ends, one thread makes it while another lifts the pause, stops the
 * game or cuts the closing short. Held sounds are the sign that the pause has taken effect, so a
 * test waits for them before it acts. The other tests call the engine directly and step it by
 * hand, with a frame or a latch.
 */
#include <thread>

#include "EngineFixture.h"
#include "platform/core/Time.h"
#include "platform/view/View.h"

// The pause and the end: what stands still, what still works, and the
// engine thread held until every reason to pause has ended.

namespace {

class PauseTest : public EngineTest {
protected:
    bool soundsHeld() { return moteur.mSound.isPaused(); }

    // Pixels of the score's ink in the part of the playfield the view shows.
    int inkInView()
    {
        // The count covers 640 by 352 pixels from the video's scroll position, so ink elsewhere on
        // the playfield is not seen.
        int ink = 0;
        for (uint32_t y = video.scrollY(); y < video.scrollY() + 352; y++)
            for (uint32_t x = video.scrollX(); x < video.scrollX() + 640; x++)
                ink += video.pixel(int32_t(x), int32_t(y)) == CVideo::kScoreInk;
        return ink;
    }
};

TEST_F(PauseTest, NoFrameRunsUntilEveryReasonHasEnded)
{
    moteur.keep(5);
    for (uint32_t i = 0; i < 5; i++)
        moteur.place(i, 1100, 500 + 20 * i);  // out of reach: the game goes on
    moteur.setPause(CMoteur::kPauseMenu, true);
    // The key adds a second reason beside the menu's; both must end before a frame may run.
    moteur.keyDown('p');
    std::thread engine([this] { moteur.boucleMoteur(); });
    ASSERT_TRUE(eventually([&] { return soundsHeld(); }));
    post("mArm", 1);
    post("mArm", 2);
    // Leaves the loop time to take the commands if it could; both still waiting means no frame
    // ran.
    platform::snooze(200000);
    EXPECT_EQ(waiting(), 2) << "a frame ran while paused";

    moteur.setPause(CMoteur::kPauseMenu, false);
    platform::snooze(200000);
    EXPECT_EQ(waiting(), 2) << "the key's pause ended with the menu's";
    // Either case of the letter works the same toggle, so 'P' ends what 'p' began.
    moteur.keyDown('P');
    EXPECT_TRUE(eventually([&] { return waiting() == 0; }));
    EXPECT_FALSE(soundsHeld());

    // Stopped while paused, the loop ends, its sounds free for the closing one.
    moteur.setPause(CMoteur::kPauseAlert, true);
    ASSERT_TRUE(eventually([&] { return soundsHeld(); }));
    // The stop must also wake a paused loop, or the join below would never return.
    moteur.stop(false);
    engine.join();
    EXPECT_FALSE(soundsHeld());
    EXPECT_EQ(moteur.mMode.load(), CMoteur::kModeExplosive) << "both commands were carried out";
    EXPECT_FALSE(posted().has_value());
}

TEST_F(PauseTest, PausedShowsPausedAndStopsTheIdleTimer)
{
    moteur.keep(0);
    moteur.setView(320, 200);
    // inkInView() reads the video's scroll, so it is set to the same place as the engine's view.
    video.setScroll(320, 200);
    video.clearScreen(1);
    EXPECT_EQ(inkInView(), 0);
    moteur.mLastActivity = platform::system_time();
    const platform::bigtime_t lastActivity = moteur.mLastActivity;
    moteur.keyDown('p');
    // waitWhilePaused() blocks this thread, so a second one has to press the key. It presses even
    // if the sounds were never held, which keeps a failure from hanging the test.
    std::thread player([this] {
        eventually([&] { return soundsHeld(); });
        platform::snooze(300000);
        moteur.keyDown('p');
    });
    moteur.waitWhilePaused();
    player.join();
    // The pause moves the last activity forward by at least its own length, so paused time does
    // not count as idle.
    EXPECT_GE(moteur.mLastActivity - lastActivity, 300000) << "the idle timer went on during the pause";
    EXPECT_GT(inkInView(), 100) << "no PAUSED in the view";
    EXPECT_TRUE(video.marginClean());
    moteur.runFrame();
    EXPECT_EQ(inkInView(), 0) << "the next frame takes it away";
}

TEST_F(PauseTest, WhilePausedOrEndingOnlyPauseQuitAndThePointerWork)
{
    const auto expectQuitPosted = [&](bool quit) {
        const auto message = posted();
        EXPECT_EQ(message.has_value(), quit);
        if (message) {
            EXPECT_EQ(message->what, platform::kQuitRequested);
        }
    };
    const struct {
        const char* name;
        void (*enter)(TestMoteur&);
        bool paused;
    } states[] = {
        {"paused by focus", [](TestMoteur& m) { m.setPause(CMoteur::kPauseFocus, true); }, true},
        {"paused by key", [](TestMoteur& m) { m.keyDown('p'); }, true},
        {"stopped", [](TestMoteur& m) { m.stop(false); }, false},
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        // Each pass starts from the same weapon, whatever the pass before left.
        moteur.mMode = CMoteur::kModeRifle;
        state.enter(moteur);
        if (state.paused) {
            moteur.mouseDown(300, 300);
            // A slot of -1 means that no weapon command was posted.
            expectWeaponCommand(-1);
            moteur.latch();
            EXPECT_FALSE(moteur.mFrame.fireHeld) << "a click does nothing";
        }
        moteur.keyDown('3');
        expectWeaponCommand(-1);
        moteur.mouseMoved(400, 200, platform::kInsideView);
        moteur.latch();
        EXPECT_EQ(moteur.mFrame.mouseX, 400);
        // The quit keys reach the application, since no frame takes them.
        for (uint32_t key : {uint32_t(0x1B), uint32_t('8')}) {
            moteur.keyDown(key);
            expectWeaponCommand(-1);
            expectQuitPosted(true);
        }
        // Back as it was: the weapons work again.
        moteur.setPause(CMoteur::kPauseFocus, false);
        // With the focus reason gone, only the key's can remain. The key is a toggle, so pressing
        // it without this check would start a pause in the other two states.
        if (moteur.isPaused())
            moteur.keyDown('p');
        ASSERT_FALSE(moteur.isPaused());
        moteur.mRunning = true;
        moteur.keyDown('3');
        expectWeaponCommand(2);
        expectQuitPosted(false);
    }
}

TEST_F(PauseTest, NewGameStartsUnlessTheWindowStillKeepsItPaused)
{
    moteur.keyDown('p');
    moteur.setPause(CMoteur::kPauseFocus, true);
    moteur.stop(true);
    // A new game drops the key's pause but keeps the focus one, which lasts until the window ends
    // it.
    ASSERT_TRUE(moteur.newGame());
    EXPECT_TRUE(moteur.isPaused()) << "the window is still in the background";
    moteur.setPause(CMoteur::kPauseFocus, false);
    EXPECT_FALSE(moteur.isPaused()) << "the key's pause outlived its game";
}

// The game is under way once a shot is fired or a zorp is dead: New Game
// then asks before throwing it away.
TEST_F(PauseTest, AGameIsUnderWayFromItsFirstShotOrDeath)
{
    enum Act { Nothing, Weapon, Miss, Death };
    const struct {
        const char* name;
        Act act;
        bool underWay;
    } cases[] = {
        {"nothing yet", Nothing, false},
        {"a weapon chosen", Weapon, false},
        {"a miss", Miss, true},
        {"a zorp dead", Death, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        moteur.stop(true);
        ASSERT_TRUE(moteur.newGame());
        for (uint32_t i = 0; i < moteur.mNbTortues; i++)
            moteur.place(i, 1200, 600);  // out of the shots' reach
        // Choosing a weapon must not count as play. The shot at 5, 5 lands far from the zorps at
        // 1200, 600, so it tests a shot without a death.
        if (c.act == Weapon)
            post("mArm", 5);
        else if (c.act == Miss)
            post("mFuz", 5, 5);
        else if (c.act == Death)
            moteur.keep(199);
        moteur.runFrame();
        EXPECT_EQ(moteur.isUnderWay(), c.underWay);
    }
}

TEST_F(PauseTest, OnlyAQuitShowsTheGameEndingAndASecondCutsThePauseShort)
{
    moteur.mSoundOk = true;  // a closing pause; no sound is loaded to play in it
    video.clearScreen(1);
    // The quit comes second because it dims the playfield, which is cleared only once, before the
    // loop.
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "the last zorp's death");
        // The pass before left this set, which would cut the next closing pause short from the
        // start.
        moteur.mQuietEnd = false;
        moteur.mRunning = true;
        const platform::bigtime_t start = platform::system_time();
        std::thread closing([this] { moteur.closeLoop(); });
        if (quit)
            moteur.stop(false);
        platform::snooze(200000);
        moteur.mQuietEnd = true;  // what a second quit request does
        closing.join();
        EXPECT_LT(platform::system_time() - start, CMoteur::kClosingPause / 2) << "the closing pause was not cut short";
        EXPECT_EQ(video.pixel(4, 4) != FakeVideo::kGround, quit) << "the playfield dims on a quit only";
        EXPECT_EQ(inkInView() > 100, quit) << "QUITTING shows on a quit only";
    }
    EXPECT_TRUE(video.marginClean());
}

}  // namespace
