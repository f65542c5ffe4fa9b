#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files/Entry.h"
#include "sound/CSound.h"
#include "sound/SoundTable.h"
#include "support/TempFolder.h"
#include "support/TestSupport.h"

// A CSound whose folder, slots and voices the tests can reach.
class TestSound : public CSound {
public:
    using CSound::mAudioSub;
    using CSound::mBDACStream;
    using CSound::mLoops;
    using CSound::mNbLoops;
    using CSound::mNbSingles;
    using CSound::mNbSinglesPlaying;
    using CSound::mSingles;
    using CSound::mSoundDir;

    // Reads the bank from `path` instead of the folder beside the executable.
    bool useFolder(const std::string& path)
    {
        platform::Entry entry;
        return entry.SetTo(path) == platform::kOk && mSoundDir.SetTo(entry) == platform::kOk;
    }
    // The slots init() would create, without opening any audio.
    void makeSlots()
    {
        mSingles = new SSound[kMaxSingles];
        mLoops = new SSound[kMaxLoops];
    }
    // Appends a one-shot sound to the table, as the bank would hold it.
    void addSound(std::vector<int16_t> samples)
    {
        ASSERT_TRUE(loadSound(&mSingles[mNbSingles], samples.data(),
                              static_cast<uint32_t>(2 * samples.size())));
        ++mNbSingles;
    }
};

// The file names of the sound table and the loop table, in index order.
inline std::vector<std::string> singleNames()
{
    return {std::begin(kSingleSoundNames), std::end(kSingleSoundNames)};
}

inline const std::vector<std::string> kLoopFiles = {std::begin(kLoopSoundNames), std::end(kLoopSoundNames)};

// Samples of a sound file scaled to -1..1, from either file format.
inline std::vector<double> samplesOf(const std::vector<uint8_t>& bytes, bool sixteenBit)
{
    std::vector<double> out;
    if (sixteenBit)
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            out.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8) / 32768.0);
    else
        for (uint8_t b : bytes)
            out.push_back(static_cast<int8_t>(b) / 128.0);
    return out;
}
