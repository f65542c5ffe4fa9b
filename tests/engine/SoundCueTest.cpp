#include <bit>
#include <set>

#include "EngineFixture.h"

// Which sounds the engine asks for, read back from a loaded sound bank that
// never enters the audio stream: nothing is mixed, so a started sound stays
// marked as sounding.

class SoundCueTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        useSilentAudio();
        ASSERT_TRUE(moteur.mSound.init());
        ASSERT_TRUE(moteur.mSound.loadAllSound());
        moteur.mSoundOk = true;
    }

    // The sounds that started since the last call.
    std::set<uint32_t> started()
    {
        std::set<uint32_t> fresh;
        for (uint32_t i = 0; i < 23; i++) {
            if (moteur.mSound.hasSingle(i) && !mSounding.count(i)) {
                fresh.insert(i);
                mSounding.insert(i);
            }
        }
        return fresh;
    }

    std::set<uint32_t> mSounding;
};

TEST_F(SoundCueTest, EachCommandAndEventStartsItsSound)
{
    moteur.keep(1);
    moteur.place(0, 600, 300);
    moteur.changementArme(0);
    moteur.setView(0, 0);
    ASSERT_TRUE(started().empty());

    post("mArm", 2);
    moteur.runFrame();
    EXPECT_EQ(started(), std::set<uint32_t>{4});

    post("mElc", 100, 100);
    moteur.runFrame();
    EXPECT_EQ(started(), std::set<uint32_t>{3});

    // The rifle and, for the kill, the death cry the bag drew.
    post("mFuz", moteur.zorp(0).x + 1, moteur.zorp(0).y + 1);
    moteur.runFrame();
    ASSERT_EQ(std::popcount(moteur.mAhMask), 1);
    EXPECT_EQ(started(), (std::set<uint32_t>{2, 12 + uint32_t(std::countr_zero(moteur.mAhMask))}));

    moteur.makeFunSound();
    EXPECT_EQ(started(), std::set<uint32_t>{7 + uint32_t(std::countr_zero(moteur.mFunMask))});

    moteur.changementArme(4);
    moteur.runFrame();
    EXPECT_EQ(started(), std::set<uint32_t>{22});
}
