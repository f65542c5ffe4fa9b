/*
 * Checks how CSound loads its bank of sound files from a folder and what it keeps in memory for
 * each. A test writes the files with writeFolder(), which also points the bank at the folder, then
 * calls load() and looks at the SSound slots and the captured trace. One-shot files hold signed
 * 8-bit samples that are widened to 16 bits, while loop files already hold 16-bit samples, low
 * byte first. One-shots load before loops, and loading stops at the first file that fails. The
 * buffer tests pin down what lies behind the end of each kind of sound.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "SoundTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A sound folder with all 25 files; each one-shot file holds its index + 1 in
// every byte unless the test gives other bytes for it.
class SoundBank : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        sound.makeSlots();
    }

    // The map keys are table indices, and an index not in its map gets the default bytes. `skip`
    // leaves out a single one-shot file, and -1 matches none. Loop files are named without the
    // "_8" ending, so a name found in both tables gives two separate files.
    void writeFolder(const std::map<size_t, Bytes>& singles = {},
                     const std::map<size_t, Bytes>& loops = {}, int skip = -1)
    {
        const auto names = singleNames();
        for (size_t i = 0; i < names.size(); ++i) {
            if (static_cast<int>(i) == skip)
                continue;
            const auto it = singles.find(i);
            folder.write(names[i] + "_8",
                         it != singles.end() ? it->second : Bytes(16, static_cast<uint8_t>(i + 1)));
        }
        for (size_t i = 0; i < kLoopFiles.size(); ++i) {
            const auto it = loops.find(i);
            folder.write(kLoopFiles[i], it != loops.end() ? it->second : Bytes{0x34, 0x12, 0xCD, 0xAB});
        }
        ASSERT_TRUE(sound.useFolder(folder.path()));
    }

    // Needs writeFolder() first. The trace is kept in `output` instead of being printed, and the
    // capture is ended whether loading succeeds or not, so a failing load can be checked too.
    bool load()
    {
        testing::internal::CaptureStdout();
        const bool ok = sound.loadAllSound();
        output = testing::internal::GetCapturedStdout();
        return ok;
    }

    TempFolder folder;
    TestSound sound;
    std::string output;
};

}  // namespace

TEST_F(SoundBank, LoadsEveryFileAndTracesOnlyTheOneShotsInTableOrder)
{
    writeFolder();
    ASSERT_TRUE(load());
    EXPECT_EQ(sound.mNbSingles, 23u);
    EXPECT_EQ(sound.mNbLoops, 2);

    std::string expected;
    for (const auto& name : singleNames())
        expected += "Loading sound " + name + "_8\n";
    EXPECT_EQ(output, expected);

    for (uint32_t i = 0; i < 23; ++i) {
        const SSound& s = sound.mSingles[i];
        EXPECT_FALSE(s.mLoop);
        EXPECT_FALSE(s.playing());
        // 16 bytes in the file become 16 samples of two bytes, and mLength counts bytes.
        EXPECT_EQ(s.mLength, 32u) << i;
        EXPECT_EQ(s.mSamples[0], static_cast<int16_t>((i + 1) * 256)) << i;
    }
}

TEST_F(SoundBank, GunNameInBothTablesReadsTwoFilesInTwoFormats)
{
    // The one-shot gets 2 bytes and the loop 6, so a mix-up of the two files would show in the
    // lengths as well as in the samples.
    writeFolder({{2, Bytes{0x01, 0xFF}}}, {{0, Bytes{0x01, 0x02, 0xFF, 0x7F, 0x00, 0x80}}});
    ASSERT_TRUE(load());

    const SSound& single = sound.mSingles[2];
    EXPECT_EQ(single.mLength, 4u);
    EXPECT_EQ(single.mSamples[0], 256);
    EXPECT_EQ(single.mSamples[1], -256);

    const SSound& loop = sound.mLoops[0];
    EXPECT_TRUE(loop.mLoop);
    EXPECT_EQ(loop.mLength, 6u);
    // The low byte comes first: 0x01, 0x02 reads as 0x0201.
    EXPECT_EQ(loop.mSamples[0], 0x0201);
    EXPECT_EQ(loop.mSamples[1], 32767);
    EXPECT_EQ(loop.mSamples[2], -32768);
}

TEST_F(SoundBank, WidensEightBitSamplesIntoTheUpperByte)
{
    // Each byte is signed and is multiplied by 256: 0x7F gives 127 * 256 = 32512, and 0x80 gives
    // -128 * 256 = -32768. The low byte stays zero.
    writeFolder({{0, Bytes{0x7F, 0x80, 0x00, 0x01, 0xFF}}});
    ASSERT_TRUE(load());
    const int16_t* s = sound.mSingles[0].mSamples;
    EXPECT_EQ(s[0], 32512);
    EXPECT_EQ(s[1], -32768);
    EXPECT_EQ(s[2], 0);
    EXPECT_EQ(s[3], 256);
    EXPECT_EQ(s[4], -256);
}

TEST_F(SoundBank, BuffersRoundUpToWholePagesAndOneShotTailsAreSilent)
{
    struct Case {
        size_t fileBytes;
        uint32_t length, bufferSize;
    };
    // A page is 4096 bytes. 2048 file bytes widen to exactly one page, and one byte more gives a
    // length of 4098 and needs a second page.
    const Case cases[] = {{1, 2, 4096}, {2047, 4094, 4096}, {2048, 4096, 4096}, {2049, 4098, 8192}};
    std::map<size_t, Bytes> singles;
    for (size_t i = 0; i < std::size(cases); ++i)
        singles[i] = Bytes(cases[i].fileBytes, 0x55);
    writeFolder(singles);
    ASSERT_TRUE(load());

    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].fileBytes);
        const SSound& s = sound.mSingles[i];
        EXPECT_EQ(s.mLength, cases[i].length);
        EXPECT_EQ(s.mBufferSize, cases[i].bufferSize);
        const auto* raw = reinterpret_cast<const uint8_t*>(s.mSamples);
        // Widened samples are stored low byte first, so even bytes are zero and odd bytes hold the
        // byte from the file.
        for (uint32_t b = 0; b < s.mLength; ++b)
            ASSERT_EQ(raw[b], b % 2 ? 0x55 : 0x00) << b;
        // The silence goes on for one sample past mBufferSize, so the memory behind mSamples must
        // be at least two bytes larger than that size.
        for (uint32_t b = s.mLength; b < s.mBufferSize + 2; ++b)
            ASSERT_EQ(raw[b], 0) << b;
    }
}

TEST_F(SoundBank, LoopTailsRepeatTheSoundWithoutReadingPastIt)
{
    // Shorter than its tail (read past its end before), odd, and longer
    // than the tail.
    const size_t sizes[] = {6, 5, 5000};
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        Bytes bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(i * 7 + 3);
        // Exactly the sound's bytes on the heap, so reading past them shows
        // under the address sanitizer.
        auto* samples = new int16_t[(size + 1) / 2];
        std::memcpy(samples, bytes.data(), size);

        SSound loop;
        // Set before loading, because loadSound() fills the tail of a loop with repeats and that
        // of a one-shot with silence.
        loop.mLoop = true;
        ASSERT_TRUE(sound.loadSound(&loop, samples, static_cast<uint32_t>(size)));
        // Freed before the checks, so the loop must hold its own copy of the samples.
        delete[] samples;

        // The tail starts on a whole sample. For 5 bytes that is byte 4, so the repeat replaces
        // the odd last byte: bytes 0 to 3 are followed by 0, 1, 2, 3, 4, 0 and so on.
        const uint32_t tailStart = static_cast<uint32_t>(size) & ~1u;
        // For 6 bytes the tail is 4096 - 6 = 4090 bytes, so the sound repeats in it many times.
        // For 5000 it is 8192 - 5000 = 3192, less than one repeat.
        const uint32_t tail = loop.mBufferSize - static_cast<uint32_t>(size);
        const auto* raw = reinterpret_cast<const uint8_t*>(loop.mSamples);
        for (uint32_t b = 0; b < tailStart; ++b)
            ASSERT_EQ(raw[b], bytes[b]) << b;
        for (uint32_t b = 0; b < tail; ++b)
            ASSERT_EQ(raw[tailStart + b], bytes[b % size]) << b;
    }
}

TEST_F(SoundBank, StopsAtTheFirstMissingFileKeepingWhatItLoaded)
{
    // With file 21 left out, one-shots 0 to 20 load. The loop files exist but are not reached, as
    // they come after the one-shots.
    writeFolder({}, {}, 21);
    EXPECT_FALSE(load());
    EXPECT_EQ(sound.mNbSingles, 21u);
    EXPECT_EQ(sound.mNbLoops, 0);
    EXPECT_EQ(sound.mSingles[20].mSamples[0], 21 * 256);
    // The failing file's line is the last one.
    EXPECT_NE(output.find("Loading sound z_ah10.22m_8\n"), std::string::npos);
    // A sound after the missing one must not even be announced.
    EXPECT_EQ(output.find("z_roul2"), std::string::npos);
}

TEST_F(SoundBank, RefusesWhatIsNotAPlainFile)
{
    struct Case {
        const char* what;
        // Receives the path of a complete folder and damages one file in it, so that damage is the
        // one reason for loading to fail.
        void (*spoil)(const std::string& folder);
    };
    const Case cases[] = {
        {"a folder where a file should be",
         [](const std::string& f) {
             // The file has to go first, since a folder cannot be created where a file of that
             // name exists.
             std::filesystem::remove(f + "/z_gun.22m_8");
             std::filesystem::create_directory(f + "/z_gun.22m_8");
         }},
        {"a link to a file",
         [](const std::string& f) {
             std::filesystem::remove(f + "/z_gun.22m_8");
             // The link points to a file that would load under its own name, so the refusal must
             // come from the link itself.
             std::filesystem::create_symlink(f + "/z_mine.22m_8", f + "/z_gun.22m_8");
         }},
        {"a missing loop file", [](const std::string& f) { std::filesystem::remove(f + "/z_roul1.22m"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder fresh;
        TestSound bank;
        bank.makeSlots();
        for (const auto& name : singleNames())
            fresh.write(name + "_8", Bytes(8, 1));
        for (const auto& name : kLoopFiles)
            fresh.write(name, Bytes(8, 1));
        c.spoil(fresh.path());
        ASSERT_TRUE(bank.useFolder(fresh.path()));
        testing::internal::CaptureStdout();
        EXPECT_FALSE(bank.loadAllSound());
        testing::internal::GetCapturedStdout();
    }
}

TEST_F(SoundBank, EmptyFilesLoadAsSilentSounds)
{
    writeFolder({{4, Bytes{}}}, {{1, Bytes{}}});
    ASSERT_TRUE(load());
    EXPECT_EQ(sound.mSingles[4].mLength, 0u);
    EXPECT_EQ(sound.mSingles[4].mBufferSize, 0u);
    // Even with a buffer size of 0 there is one silent sample to read, so mSamples is never null
    // here.
    EXPECT_EQ(sound.mSingles[4].mSamples[0], 0);
    EXPECT_EQ(sound.mLoops[1].mLength, 0u);
}
