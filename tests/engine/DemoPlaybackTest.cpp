// A game recorded through the engine's inputs and played back from its demo
// by a fresh engine is the same game, frame for frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "EngineFixture.h"
#include "engine/CDemoReader.h"
#include "engine/CDemoWriter.h"
#include "engine/Globals.h"
#include "platform/view/View.h"
#include "support/TempFolder.h"
#include "support/TestSupport.h"
#include "video/SpriteTable.h"

namespace {

class DemoPlaybackTest : public EngineTest {
protected:
    // One frame of a scripted player at work through the window's
    // operations: it sweeps the pointer, scrolls, uses every weapon, leaves
    // and re-enters the view, and idles long enough for an idle sound.
    void play(int f)
    {
        const int32_t x = moteur.mScrollX + 40 + (f * 37) % 560;
        const int32_t y = moteur.mScrollY + 40 + (f * 53) % 270;
        if (f == 400)
            moteur.mouseMoved(x, y, 2);
        else if (f == 405)
            moteur.mouseMoved(x, y, 0);
        else if (f >= 450 && f < 520)
            moteur.mouseMoved(moteur.mScrollX + 10, moteur.mScrollY + 10, 1);  // scrolls up and left
        else
            moteur.mouseMoved(x, y, 1);
        const struct {
            int frame;
            char key;
        } keys[] = {{0, '1'}, {80, '2'}, {130, '3'}, {200, '4'}, {260, '5'}, {300, '6'}, {330, '7'}, {420, '3'}};
        for (const auto& k : keys)
            if (k.frame == f)
                moteur.keyDown(uint32_t(k.key));
        const bool clicking = (f < 80 || (f >= 130 && f < 260) || f >= 330) && f % 5 == 2;
        if (clicking || f == 85)
            moteur.mouseDown(x, y);
        if (clicking || f == 120)
            moteur.mouseUp();
        if (f == 310)
            moteur.mLastActivity = platform::system_time() - 60000000;  // the idle timer runs out
    }

    static std::string withoutFps(const std::string& line) { return replaceAll(line, ", [0-9]+ fps", ""); }

    // The fixture's engine records its game to the demo at `path`.
    void startRecording()
    {
        auto writer = std::make_unique<CDemoWriter>();
        ASSERT_TRUE(writer->open(path)) << writer->error();
        moteur.inputs().record(std::move(writer));
        moteur.mRandom.seed(moteur.inputs().seed());
        ASSERT_TRUE(moteur.createTortues());
    }

    // A fresh engine on a video of its own, to play the demo at `path` back
    // as a timedemo.
    void loadReplay()
    {
        gVideo = &mReplayVideo;
        mReplay = std::make_unique<TestMoteur>();
        mReplay->mSoundOk = false;
        auto reader = std::make_unique<CDemoReader>();
        ASSERT_TRUE(reader->load(path)) << reader->error();
        mReplay->inputs().play(std::move(reader), true);
        mReplay->mRandom.seed(mReplay->inputs().seed());
        ASSERT_TRUE(mReplay->createTortues());
    }

    // Plays it to its end; returns what it said on standard error.
    std::string runReplay()
    {
        testing::internal::CaptureStderr();
        mReplay->boucleMoteur();
        const std::string played = testing::internal::GetCapturedStderr();
        gVideo = &video;
        return played;
    }

    FakeVideo mReplayVideo;
    std::unique_ptr<TestMoteur> mReplay;

    // Each test its own: CTest runs them at once.
    const TempFolder folder{"zorpwack-playback"};
    const std::string path = folder.path() + "/playback.zwdemo";
};

TEST_F(DemoPlaybackTest, APlaybackIsTheSameGame)
{
    startRecording();
    ASSERT_FALSE(HasFatalFailure());
    moteur.startLoop();
    for (int f = 0; f < 600 && moteur.inputs().running(true); f++) {
        play(f);
        moteur.runFrame();
        if (moteur.gameOver())
            break;
    }
    testing::internal::CaptureStderr();
    moteur.inputs().finish(moteur.mRemaining, moteur.mShots, video.playfieldHash());
    const std::string recorded = testing::internal::GetCapturedStderr();
    ASSERT_LT(moteur.mRemaining, 200u) << "the script should kill zorps";
    EXPECT_GT(moteur.mFunMask, 0u) << "an idle sound should be part of the game";
    EXPECT_NE(moteur.mScrollX, 640) << "the view should have scrolled";

    loadReplay();
    ASSERT_FALSE(HasFatalFailure());
    TestMoteur& replay = *mReplay;
    // Live input is ignored while a demo plays.
    replay.mouseMoved(10, 10, 1);
    replay.mouseDown(10, 10);
    replay.keyDown('3');
    const std::string played = runReplay();

    EXPECT_EQ(waiting(), 0) << "nothing was posted by the live input";
    EXPECT_EQ(replay.inputs().exitStatus(), 0);
    EXPECT_EQ(withoutFps(played), recorded);
    EXPECT_EQ(replay.mRemaining, moteur.mRemaining);
    EXPECT_EQ(replay.mShots, moteur.mShots);
    EXPECT_EQ(replay.mScrollX, moteur.mScrollX);
    EXPECT_EQ(replay.mScrollY, moteur.mScrollY);
    EXPECT_EQ(replay.mFunMask, moteur.mFunMask);
    for (uint32_t i = 0; i < moteur.mNbTortues; i++) {
        const STortue& a = moteur.zorp(i);
        const STortue& b = replay.zorp(i);
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.life == b.life && a.dir == b.dir && a.speed == b.speed &&
                    a.corpse == b.corpse && a.sliding == b.sliding)
            << "zorp " << i;
    }
    EXPECT_EQ(mReplayVideo.playfieldHash(), video.playfieldHash());
    const auto quit = posted();
    ASSERT_TRUE(quit.has_value());
    EXPECT_EQ(quit->what, platform::kQuitRequested) << "a playback that reached its end quits";
}

// A live game recorded on its own thread, paused half-way by the key (with
// a click meanwhile), replays to the same summary: no paused frame is in it.
TEST_F(DemoPlaybackTest, ARecordingWithAPauseReplaysToTheSameSummary)
{
    startRecording();
    ASSERT_FALSE(HasFatalFailure());
    const auto shoot = [&](int32_t x) {
        for (int32_t y = 150; y < 700; y += 110)
            post("mExp", uint32_t(x), y);
        return eventually([&] { return waiting() == 0; });
    };
    moteur.mouseMoved(960, 530, platform::kInsideView);  // the view's middle: no scrolling
    testing::internal::CaptureStderr();
    std::thread engine([this] { moteur.boucleMoteur(); });
    EXPECT_TRUE(shoot(200));
    moteur.keyDown('p');
    EXPECT_TRUE(eventually([&] { return moteur.mSound.isPaused(); }));
    moteur.mouseDown(900, 500);
    moteur.mouseUp();
    platform::snooze(300000);
    moteur.keyDown('p');
    EXPECT_TRUE(shoot(1000));
    moteur.stop(false);
    engine.join();
    const std::string recorded = testing::internal::GetCapturedStderr();
    ASSERT_LT(moteur.mRemaining, 200u) << "the shots should kill zorps";

    loadReplay();
    ASSERT_FALSE(HasFatalFailure());
    TestMoteur& replay = *mReplay;
    const std::string played = runReplay();
    EXPECT_EQ(withoutFps(played), recorded);
    EXPECT_EQ(replay.inputs().frames(), moteur.inputs().frames());
}

// A playback draws its player's pointer in every frame it is over the view,
// where a game marks it only while firing; the window going to the
// background does not pause it, the key does.
TEST_F(DemoPlaybackTest, APlaybackShowsThePointerAndGoesOnInTheBackground)
{
    startRecording();
    ASSERT_FALSE(HasFatalFailure());
    moteur.startLoop();
    moteur.keep(0);
    const int32_t at[][3] = {{900, 500, 1}, {950, 520, 1}, {700, 400, 2}, {720, 410, 0}};
    for (const auto& p : at) {
        moteur.mouseMoved(p[0], p[1], uint32_t(p[2]));
        moteur.runFrame();
        EXPECT_FALSE(video.shows(p[0] - 16, p[1] - 16, kSpriteFireMark)) << "a game marks only its fire";
    }
    testing::internal::CaptureStderr();
    moteur.inputs().finish(moteur.mRemaining, moteur.mShots, video.playfieldHash());
    testing::internal::GetCapturedStderr();

    FakeVideo replayVideo;
    gVideo = &replayVideo;
    TestMoteur replay;
    replay.mSoundOk = false;
    auto reader = std::make_unique<CDemoReader>();
    ASSERT_TRUE(reader->load(path)) << reader->error();
    replay.inputs().play(std::move(reader), false);
    replay.mRandom.seed(replay.inputs().seed());
    ASSERT_TRUE(replay.createTortues());
    replay.setPause(CMoteur::kPauseFocus, true);
    EXPECT_FALSE(replay.isPaused());
    replay.keyDown('p');
    EXPECT_TRUE(replay.isPaused());
    replay.keyDown('p');
    replay.startLoop();
    replay.keep(0);
    for (const auto& p : at) {
        ASSERT_TRUE(replay.inputs().running(true));
        replay.runFrame();
        EXPECT_EQ(replayVideo.shows(p[0] - 16, p[1] - 16, kSpriteFireMark), p[2] != 2)
            << p[0] << "," << p[1] << ": shown over the view only";
    }
    gVideo = &video;
}

}  // namespace
