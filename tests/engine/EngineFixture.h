#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

#include "FakeVideo.h"
#include "engine/CMoteur.h"
#include "engine/Globals.h"
#include "platform/app/Application.h"
#include "platform/core/Message.h"
#include "platform/core/Port.h"
#include "platform/core/Time.h"
#include "thread/CThread.h"

constexpr double kPi = 3.14159265358979323846;

// Opens the engine's protected operations and state to the tests.
class TestMoteur : public CMoteur {
public:
    using CMoteur::boucleMoteur;
    using CMoteur::bougeTortues;
    using CMoteur::changementArme;
    using CMoteur::closeLoop;
    using CMoteur::createTortues;
    using CMoteur::electrocuter;
    using CMoteur::gameOver;
    using CMoteur::makeAhSound;
    using CMoteur::makeFunSound;
    using CMoteur::oneFrame;
    using CMoteur::rand15;
    using CMoteur::rnd;
    using CMoteur::runFrame;
    using CMoteur::startLoop;
    using CMoteur::tirExplose;
    using CMoteur::tirFusil;
    using CMoteur::tryScroll;
    using CMoteur::avanceRouleau;
    using CMoteur::waitWhilePaused;

    using CMoteur::mAhMask;
    using CMoteur::mFrame;
    using CMoteur::mFunMask;
    using CMoteur::mIdleDelay;
    using CMoteur::mInputs;
    using CMoteur::mLastActivity;
    using CMoteur::mMarkerX;
    using CMoteur::mMarkerY;
    using CMoteur::mMode;
    using CMoteur::mNbTortues;
    using CMoteur::mPhase;
    using CMoteur::mRandom;
    using CMoteur::mRemaining;
    using CMoteur::mRouleauX;
    using CMoteur::mRouleauY;
    using CMoteur::mScoreDirty;
    using CMoteur::mScrollX;
    using CMoteur::mScrollY;
    using CMoteur::mShots;
    using CMoteur::mSound;
    using CMoteur::mSoundOk;
    using CMoteur::mTortues;

    STortue& zorp(uint32_t i) { return mTortues[i]; }

    // The pointer as the window left it becomes the frame's, as at the start of a frame.
    void latch() { mInputs.takePointer(mFrame); }

    // Leaves the first n zorps alive and the others stamped into the ground.
    void keep(uint32_t n)
    {
        for (uint32_t i = n; i < mNbTortues; i++) {
            mTortues[i].life = 0;
            mTortues[i].sliding = false;
        }
        mRemaining = n;
    }

    // A walking zorp at a chosen place.
    void place(uint32_t i, int32_t x, int32_t y, double dir = 0, double speed = 0)
    {
        STortue& t = mTortues[i];
        t = STortue{x, y, 10, false, dir, speed, 0, true};
    }

    void setView(int32_t x, int32_t y)
    {
        mScrollX = x;
        mScrollY = y;
    }

    // One pass of the frame loop, as boucleMoteur runs it between waits; false once the game is over.
    bool frame()
    {
        runFrame();
        return !gameOver();
    }
};

// Waits for something another thread brings about, at most five seconds.
template <typename Condition>
bool eventually(Condition done)
{
    for (int i = 0; i < 500; i++) {
        if (done())
            return true;
        platform::snooze(10000);
    }
    return done();
}

// Sound tests never need a sound card, whatever the runner set.
inline void useSilentAudio()
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

class TestApp : public platform::Application {
public:
    TestApp() : platform::Application("application/x-vnd.zorpwack-engine-test") {}
};

// The engine with a fake video object, a port to post commands to, an
// application to receive its posts, no sound, and a fixed random seed.
class EngineTest : public ::testing::Test {
protected:
    static constexpr unsigned kSeed = 1998;

    void SetUp() override
    {
        gVideo = &video;
        thread = std::make_unique<CThread>();
        ASSERT_TRUE(thread->launch([] {}, 1));  // only its port is used
        gThreadMoteur = thread.get();
        moteur.mSoundOk = false;
        moteur.mRandom.seed(kSeed);
        ASSERT_TRUE(moteur.createTortues());
        gMoteur = &moteur;
    }

    void TearDown() override
    {
        thread->waitForEnd();
        gMoteur = nullptr;
        gThreadMoteur = nullptr;
        gVideo = nullptr;
    }

    // The next command waiting in the engine's port, as the engine reads it.
    struct Command {
        uint32_t code;
        uint32_t value;
        int32_t data;
    };
    std::optional<Command> takeCommand()
    {
        uint32_t code = 0;
        uint32_t value = 0;
        void* data = nullptr;
        if (!gThreadMoteur->receiveMessage(code, value, data))
            return std::nullopt;
        return Command{code, value, static_cast<int32_t>(reinterpret_cast<intptr_t>(data))};
    }
    // The input chose weapon `slot`, or posted nothing when `slot` is -1.
    void expectWeaponCommand(int slot)
    {
        const auto command = takeCommand();
        if (slot < 0) {
            EXPECT_FALSE(command.has_value());
            return;
        }
        ASSERT_TRUE(command.has_value());
        EXPECT_EQ(command->code, platform::FourCC("mArm"));
        EXPECT_EQ(command->value, uint32_t(slot));
        EXPECT_EQ(command->data, 0);
    }
    void post(const char (&code)[5], uint32_t value = 0, int32_t data = 0)
    {
        gThreadMoteur->postMessage(gThreadMoteur, platform::FourCC(code), value,
                                   reinterpret_cast<void*>(static_cast<intptr_t>(data)));
    }
    ssize_t waiting() { return platform::port_count(gThreadMoteur->port()); }

    // Whatever the engine posted to the application, oldest first.
    std::optional<platform::Message> posted(platform::bigtime_t timeout = 0) { return app.TakeMessage(timeout); }

    TestApp app;
    FakeVideo video;
    TestMoteur moteur;
    std::unique_ptr<CThread> thread;
};
