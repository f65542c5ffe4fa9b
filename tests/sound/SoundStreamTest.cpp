/*
 * Drives a sound object through its whole life, from init() and bank loading through start(), a
 * one-shot sound and stop() to destruction, using SDL's dummy and disk drivers so no hardware is
 * needed. The driver is chosen through the environment, so it must be set before init(). Results
 * are judged by the trace on stdout, by the stream members, and in the last test by the raw
 * samples written to a file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SoundTestSupport.h"
#include "platform/core/Time.h"
#include "support/TestSupport.h"

namespace {

// Picks the audio driver for this process; SDL reads it when audio starts.
void useAudioDriver(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }

// Polls every 5 ms until the sound at `index` is no longer held, and gives up with false after 20
// seconds so a stalled stream fails the test instead of hanging it.
bool waitUntilSilent(CSound& sound, uint32_t index)
{
    const int64_t deadline = platform::system_time() + 20'000'000;
    while (sound.hasSingle(index))
        if (platform::system_time() > deadline)
            return false;
        else
            platform::snooze(5'000);
    return true;
}

}  // namespace

TEST(SoundStream, InitOpensTheStreamAndFindsTheFolderBesideTheExecutable)
{
    useAudioDriver("dummy");
    auto sound = std::make_unique<TestSound>();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(sound->init());
    std::string out = testing::internal::GetCapturedStdout();
    void* stream = nullptr;
    void* subscriber = nullptr;
    int consumed = 0;
    // sscanf counts the two pointers but not %n, hence 2. `consumed` is set only if the last
    // newline is reached, so comparing it with the size below also rules out extra output.
    EXPECT_EQ(std::sscanf(out.c_str(), "CSound::init\nmBDACStream AudioStream %p\nBSubscriber mAudioSub %p\n%n",
                          &stream, &subscriber, &consumed),
              2)
        << out;
    EXPECT_EQ(static_cast<size_t>(consumed), out.size()) << out;
    EXPECT_EQ(stream, static_cast<void*>(sound->mBDACStream));
    EXPECT_EQ(subscriber, static_cast<void*>(sound->mAudioSub));
    EXPECT_EQ(sound->mSoundDir.Path().substr(sound->mSoundDir.Path().rfind('/')), "/zorpwack_sound");

    // The folder the build writes holds the whole bank.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(sound->loadAllSound());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(sound->mNbSingles, 23u);
    EXPECT_EQ(sound->mNbLoops, 2);
    for (uint32_t i = 0; i < 23; ++i)
        EXPECT_GT(sound->mSingles[i].mLength, 1000u) << i;

    testing::internal::CaptureStdout();
    sound->start();
    sound->addSingle(4);
    ASSERT_TRUE(waitUntilSilent(*sound, 4));
    sound->stop();
    EXPECT_EQ(sound->mAudioSub, nullptr);
    EXPECT_EQ(sound->mBDACStream, nullptr);
    // A second stop() must be harmless with both pointers already null; it still prints its trace
    // line.
    sound->stop();
    sound.reset();
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "CSound::start\nCSound::stop\nCSound::stop\nCSound::~CSound\n");
}

TEST(SoundStream, NoAudioDeviceFailsInitCleanly)
{
    useAudioDriver("no_such_driver");
    auto sound = std::make_unique<TestSound>();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(sound->init());
    sound->start();
    sound.reset();
    const std::string out = testing::internal::GetCapturedStdout();
    // Nobody called stop() here, so the destructor does it, after printing its own line.
    EXPECT_NE(out.find("CSound::start\nCSound::~CSound\nCSound::stop\n"), std::string::npos) << out;
}

TEST(SoundStream, StartedSoundReachesTheDeviceOutput)
{
    TempFolder folder;
    const std::string raw = folder.path() + "/out.raw";
    useAudioDriver("disk");
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);

    // Sound 5 is 2000 samples of 0x10, that is 4096 once widened.
    TempFolder bank;
    const auto names = singleNames();
    for (size_t i = 0; i < names.size(); ++i)
        bank.write(names[i] + "_8", std::vector<uint8_t>(i == 5 ? 2000 : 10, i == 5 ? 0x10 : 0x01));
    for (const auto& name : kLoopFiles)
        bank.write(name, {0, 0});

    {
        // The scope destroys the sound before the file is read back.
        TestSound sound;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(sound.init());
        ASSERT_TRUE(sound.useFolder(bank.path()));
        ASSERT_TRUE(sound.loadAllSound());
        sound.start();
        sound.addSingle(5);
        ASSERT_TRUE(waitUntilSilent(sound, 5));
        sound.stop();
        testing::internal::GetCapturedStdout();
    }

    const std::vector<uint8_t> bytes = readBytes(raw);
    ASSERT_EQ(bytes.size() % 4, 0u);
    std::vector<int16_t> values(bytes.size() / 2);
    std::memcpy(values.data(), bytes.data(), bytes.size());

    // Each sample on both channels of two frames, in one unbroken run;
    // everything else is silence.
    size_t run = 0, longest = 0, loud = 0;
    // 2000 samples x 2 frames x 2 channels give 8000 values. `loud` counts anything nonzero, so
    // equal totals mean no gap, no altered sample and no other sound mixed in.
    for (int16_t v : values) {
        run = v == 4096 ? run + 1 : 0;
        longest = std::max(longest, run);
        loud += v != 0;
    }
    EXPECT_EQ(longest, 8000u);
    EXPECT_EQ(loud, 8000u);
}
