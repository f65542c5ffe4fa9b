/*
 * Checks how CSound mixes one-shot sounds into a buffer of interleaved 16-bit stereo values. A
 * sound goes into the table first, addSingle() starts it by index, and process() adds the started
 * voices to what the buffer already holds and moves their pos() on. One sample fills both channels
 * of two frames, four values in all, so a call for N output bytes uses N / 4 bytes of a longer
 * sound. The tests cover sums, clamping, volume, endings, restarts, bad indices, the stream
 * callback and restarts from a second thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <thread>

#include "SoundTestSupport.h"

namespace {

// A mixer holding sounds built in memory, and an output buffer of 1024
// stereo frames (4096 bytes).
class Mixer : public ::testing::Test {
protected:
    void SetUp() override { sound.makeSlots(); }

    // The size is in bytes, not in values or frames. Without an argument the whole buffer is
    // mixed.
    void mix(int32_t bytes = sizeof out) { sound.process(reinterpret_cast<char*>(out.data()), bytes); }

    TestSound sound;
    std::array<int16_t, 2048> out{};
};

// Counts up from 1, so each value names its sample (sample k holds k + 1) and none can be mistaken
// for silence. This holds up to n = 32767, beyond which the narrowing to 16 bits changes the
// value.
std::vector<int16_t> ramp(size_t n)
{
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<int16_t>(i + 1);
    return s;
}

}  // namespace

TEST_F(Mixer, BufferPassesThroughWhenNothingPlays)
{
    // The sound is only put in the table, not started, so it must leave no trace in the output.
    sound.addSound(ramp(100));
    // The pattern covers both signs and wraps at i = 1703, where 32793 no longer fits in 16 bits.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(i * 31 - 20000);
    const auto before = out;
    mix();
    EXPECT_EQ(out, before);
}

TEST_F(Mixer, EachSampleLandsOnBothChannelsOfTwoFrames)
{
    sound.addSound({1000, -7, 3, 4, 5, 6, 7, 8, 9});
    sound.addSingle(0);
    // Nine samples at four values of two bytes each are exactly 72 bytes.
    mix(72);
    EXPECT_EQ((std::array<int16_t, 8>{out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7]}),
              (std::array<int16_t, 8>{1000, 1000, 1000, 1000, -7, -7, -7, -7}));
    for (int k = 2; k < 9; ++k)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(out[4 * k + j], k + 1) << k;
    // The first value beyond the 72 bytes must stay untouched.
    EXPECT_EQ(out[36], 0);
}

TEST_F(Mixer, SumsClampSymmetricallyAfterEveryVoice)
{
    struct Case {
        int16_t held;
        std::vector<int16_t> voices;  // one sample value per voice, mixed in index order
        int16_t expected;
    };
    // The lower limit is -32767, not -32768, so a held -32768 changes even when the voice added to
    // it is silent.
    const Case cases[] = {
        {32000, {1000}, 32767},
        {-32000, {-1000}, -32767},
        {0, {-32768}, -32767},
        {-32768, {0}, -32767},
        {-32768, {-32768}, -32767},
        {32767, {32767}, 32767},
        // The first voice saturates before the second is added.
        {0, {30000, 30000, -30000}, 2767},
        {0, {-30000, -30000, 30000}, -2767},
    };
    // Nine samples a voice, so runs of four and a remainder are both mixed.
    constexpr size_t kSamples = 9;
    for (const Case& c : cases) {
        // Each case gets its own mixer, so voice indices start at 0 again and no earlier voice is
        // still playing.
        TestSound mixer;
        mixer.makeSlots();
        for (int16_t v : c.voices)
            mixer.addSound(std::vector<int16_t>(kSamples, v));
        for (uint32_t i = 0; i < c.voices.size(); ++i)
            mixer.addSingle(i);
        std::array<int16_t, 4 * kSamples> buffer;
        buffer.fill(c.held);
        mixer.process(reinterpret_cast<char*>(buffer.data()), sizeof buffer);
        for (size_t i = 0; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], c.expected) << c.held << " + " << c.voices.size() << " voices, value " << i;
    }
}

TEST_F(Mixer, EachVolumeLevelScalesEverySampleAndMuteLetsSoundsRunOutUnheard)
{
    // Nine samples, so runs of four and a remainder are both scaled.
    const std::vector<int16_t> voice = {32767, -32768, 20001, -20001, 1000, -999, 3, -3, 1};
    struct Case {
        int32_t level;
        bool muted;
        int32_t gain;
    };
    // The gain is a fraction of 32768. At level 9 a sample of 1000 becomes 1000 * 23198 / 32768 =
    // 707.95, which is rounded to 708.
    const Case cases[] = {
        {10, false, 32768},
        {9, false, 23198},
        {8, false, 16423},
        {7, false, 11627},
        {6, false, 8231},
        {5, false, 5827},
        {4, false, 4125},
        {3, false, 2920},
        {2, false, 2068},
        {1, false, 1464},
        // Out of range: the nearest level.
        {11, false, 32768},
        {0, false, 1464},
        {10, true, 0},
        {1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.muted ? " muted" : ""));
        TestSound mixer;
        mixer.makeSlots();
        mixer.addSound(voice);
        mixer.setVolume(c.level, c.muted);
        EXPECT_EQ(mixer.gain(), c.gain);
        mixer.addSingle(0);
        // Four values more than the nine samples fill, so the buffer outlasts the voice and the
        // voice must end within this one call.
        std::array<int16_t, 4 * 9 + 4> buffer{};
        mixer.process(reinterpret_cast<char*>(buffer.data()), sizeof buffer);
        for (size_t i = 0; i < voice.size(); ++i) {
            // Halves round upwards. At level 9, -999 scales to -707.24, adding 0.5 gives -706.74,
            // and floor gives -707. At full gain -32768 is clamped to -32767.
            const auto expected =
                int16_t(std::clamp(std::floor(voice[i] * (c.gain / 32768.0) + 0.5), -32767.0, 32767.0));
            for (size_t k = 0; k < 4; ++k)
                ASSERT_EQ(buffer[4 * i + k], expected) << "sample " << i;
        }
        // Played to its end whether heard or not.
        EXPECT_FALSE(mixer.hasSingle(0));
    }
    // Each level 3 dB below the one above.
    for (int32_t level = 1; level < CSound::kLoudest; ++level) {
        TestSound lower, upper;
        lower.setVolume(level, false);
        upper.setVolume(level + 1, false);
        EXPECT_NEAR(20 * std::log10(double(upper.gain()) / lower.gain()), 3.0, 0.01) << level;
    }
}

TEST_F(Mixer, FullBufferAdvancesEachVoiceByHalfItsFrames)
{
    sound.addSound(ramp(2000));
    sound.addSound(ramp(3000));
    sound.addSingle(0);
    sound.addSingle(1);
    mix();
    // pos() counts bytes of the sound: 2048 output values take 512 samples, which are 1024 bytes.
    EXPECT_EQ(sound.mSingles[0].pos(), 1024u);
    EXPECT_EQ(sound.mSingles[1].pos(), 1024u);
    // Both voices summed across the whole buffer: sample k sits in values 4k..4k+3.
    EXPECT_EQ(out[0], 2);
    // The last value comes from sample 511, which holds 512 in both ramps.
    EXPECT_EQ(out[2047], 2 * 512);
    mix();
    EXPECT_EQ(sound.mSingles[0].pos(), 2048u);
    // The shorter sound is 4000 bytes long, so at 2048 it still has samples left.
    EXPECT_TRUE(sound.hasSingle(0));
}

TEST_F(Mixer, SoundEndingInsideABufferFillsOnlyItsStart)
{
    sound.addSound(ramp(100));
    sound.addSingle(0);
    // A non-zero background tells values the mixer left alone from values overwritten with
    // silence.
    out.fill(5);
    mix();
    EXPECT_EQ(out[0], 6);
    // Sample 99 holds 100 and lands on values 396 to 399, on top of the 5.
    EXPECT_EQ(out[399], 105);
    EXPECT_EQ(out[400], 5);
    EXPECT_EQ(out[2047], 5);
    EXPECT_FALSE(sound.hasSingle(0));
    EXPECT_EQ(sound.mNbSinglesPlaying.load(), 0);

    // A voice that has ended must add nothing to the next buffer.
    const auto before = out;
    mix();
    EXPECT_EQ(out, before);
}

TEST_F(Mixer, AddSingleRestartsAPlayingSoundFromItsBeginning)
{
    sound.addSound(ramp(2000));
    sound.addSingle(0);
    mix();
    EXPECT_EQ(out[0], 1);
    // The voice stands at sample 512 here, so without a restart the next buffer would begin with
    // 513.
    sound.addSingle(0);
    out.fill(0);
    mix();
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(sound.mSingles[0].pos(), 1024u);
    // Every start counts, so the count outlives the one voice until process
    // brings it down at the end.
    EXPECT_EQ(sound.mNbSinglesPlaying.load(), 2);
}

TEST_F(Mixer, IndicesBeyondTheTableAreIgnored)
{
    for (int i = 0; i < 23; ++i)
        sound.addSound(ramp(10));
    // The 23 sounds have indices 0 to 22, so 23 is the first one outside the table.
    sound.addSingle(23);
    sound.addSingle(29);
    EXPECT_EQ(sound.mNbSinglesPlaying.load(), 0);
    EXPECT_FALSE(sound.hasSingle(23));
    EXPECT_FALSE(sound.hasSingle(0xFFFFFFFFu));
    // This index is in the table, but a sound counts as playing only once it is started.
    EXPECT_FALSE(sound.hasSingle(22));
    sound.addSingle(22);
    EXPECT_TRUE(sound.hasSingle(22));
}

TEST_F(Mixer, StreamEntryIgnoresEmptyBuffersAndStaysInTheStream)
{
    sound.addSound(ramp(100));
    sound.addSingle(0);
    char* buffer = reinterpret_cast<char*>(out.data());
    // A null object, a null buffer and a size of zero each return true, and the voice must not
    // move, or the start of the sound would be lost.
    EXPECT_TRUE(CSound::streamEntry(nullptr, buffer, sizeof out, nullptr));
    EXPECT_TRUE(CSound::streamEntry(&sound, nullptr, sizeof out, nullptr));
    EXPECT_TRUE(CSound::streamEntry(&sound, buffer, 0, nullptr));
    EXPECT_EQ(sound.mSingles[0].pos(), 0u);
    EXPECT_EQ(out[0], 0);
    EXPECT_TRUE(CSound::streamEntry(&sound, buffer, sizeof out, nullptr));
    EXPECT_EQ(out[0], 1);
}

TEST_F(Mixer, RestartsFromAnotherThreadAreNeverTornOrLost)
{
    // The engine restarts sounds while the audio thread mixes them. Every
    // sound ends at last, and the counter never goes below zero.
    for (int i = 0; i < 23; ++i)
        sound.addSound(ramp(700 + 37 * i));
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::array<int16_t, 2048> buffer;
        while (!done.load()) {
            buffer.fill(0);
            sound.process(reinterpret_cast<char*>(buffer.data()), sizeof buffer);
        }
    });
    for (uint32_t round = 0; round < 20000; ++round) {
        // Both calls run against process() on the other thread. The index asked about differs from
        // the one restarted except when round is a multiple of 23.
        sound.addSingle(round % 23);
        (void)sound.hasSingle((round * 7) % 23);
    }
    done.store(true);
    audio.join();

    // Only this thread mixes now. The longest sound has 1514 samples, or 3028 bytes, and a pass
    // uses 1024, so three passes end any voice still playing.
    for (int pass = 0; pass < 10; ++pass)
        mix();
    for (uint32_t i = 0; i < 23; ++i) {
        EXPECT_FALSE(sound.hasSingle(i)) << i;
        EXPECT_EQ(sound.mSingles[i].pos(), sound.mSingles[i].mLength) << i;
    }
    EXPECT_GE(sound.mNbSinglesPlaying.load(), 0);
}
