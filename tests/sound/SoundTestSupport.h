#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Entry.h"
#include "sound/CSound.h"
#include "sound/SoundTable.h"
#include "support/TempFolder.h"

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
