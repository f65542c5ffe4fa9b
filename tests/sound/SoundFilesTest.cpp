// The synthesized sounds against what the bank and the player rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "SoundTestSupport.h"
#include "Sounds.h"
#include "support/TestSupport.h"

namespace {

// Writes a complete set of sounds into a new folder before each test, so no test depends on files
// left by another.
class SoundFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(writeSounds(folder.path())); }
    TempFolder folder;
};

}  // namespace

TEST_F(SoundFiles, SameInputWritesTheSameBytes)
{
    TempFolder again;
    ASSERT_TRUE(writeSounds(again.path()));
    // The one-shot table holds bare names whose files end in "_8", while the loop table names its
    // files in full.
    std::vector<std::string> files;
    for (const auto& name : singleNames())
        files.push_back(name + "_8");
    files.insert(files.end(), kLoopFiles.begin(), kLoopFiles.end());
    for (const auto& file : files)
        EXPECT_EQ(readBytes(folder.path() + "/" + file), readBytes(again.path() + "/" + file)) << file;
}

TEST_F(SoundFiles, EverySoundLeavesHeadroomAndOneShotsStartAndEndQuietly)
{
    struct Case {
        std::string file;
        bool sixteenBit;
        double minSeconds, maxSeconds;
    };
    std::vector<Case> cases = {
        {"zorp_in.22m_8", false, 1.0, 2.0},   {"zorp_out.22m_8", false, 2.0, 4.0},
        {"z_gun.22m_8", false, 0.05, 0.6},    {"z_select.22m_8", false, 0.01, 0.2},
        {"z_roul2.22m_8", false, 3.24, 3.5},   {"z_gun.22m", true, 0.1, 2.0},
        {"z_roul1.22m", true, 0.2, 3.0},
    };
    // Sounds without limits of their own get the general ones. The full file name is compared, so
    // the entry for z_gun.22m does not stand in for z_gun.22m_8.
    for (const auto& name : singleNames())
        if (std::none_of(cases.begin(), cases.end(), [&](const Case& c) { return c.file == name + "_8"; }))
            cases.push_back({name + "_8", false, 0.05, 2.0});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto bytes = readBytes(folder.path() + "/" + c.file);
        if (c.sixteenBit) {
            // Checked on the raw bytes, because samplesOf() silently drops an odd last byte.
            EXPECT_EQ(bytes.size() % 2, 0u);
        }
        const auto s = samplesOf(bytes, c.sixteenBit);
        ASSERT_FALSE(s.empty());
        // Counted in samples, not bytes, so both formats are measured alike at 22050 samples a
        // second. The lower limit of 3.24 seconds is 71442 samples.
        const double seconds = s.size() / 22050.0;
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);

        double peak = 0;
        for (double v : s)
            peak = std::max(peak, std::abs(v));
        // The mixer adds voices at full scale: no sound may fill it alone.
        EXPECT_GE(peak, 0.15);
        // Two sounds just under this limit can still pass full scale together, and the mixer then
        // clamps their sum.
        EXPECT_LT(peak, 0.55);
        if (!c.sixteenBit) {
            // A loop wraps onto its own beginning instead.
            EXPECT_LT(std::abs(s.front()), 0.02);
            // One 8-bit step is 1/128, about 0.008, so the first and last samples may be at most
            // two steps from silence. A larger jump could be heard as a click.
            EXPECT_LT(std::abs(s.back()), 0.02);
        }
    }
}

TEST_F(SoundFiles, CriesAndIdleSoundsAreAllDifferent)
{
    std::vector<std::vector<uint8_t>> seen;
    for (const auto& name : singleNames()) {
        // rfind() with position 0 matches only at the start of the name, so this keeps names with
        // one of the two prefixes.
        if (name.rfind("z_ah", 0) != 0 && name.rfind("zorpfun", 0) != 0)
            continue;
        auto bytes = readBytes(folder.path() + "/" + name + "_8");
        // Comparing each sound with those before it covers every pair.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), bytes), 0) << name;
        seen.push_back(std::move(bytes));
    }
    // Without this count the test would also pass if the prefixes matched no name at all.
    EXPECT_EQ(seen.size(), 15u);
}
