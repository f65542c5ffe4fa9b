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

// A scratch folder, removed with the object.
class TempFolder {
public:
    TempFolder()
    {
        char pattern[] = "/tmp/zw_sound_XXXXXX";
        if (mkdtemp(pattern))
            mPath = pattern;
    }
    ~TempFolder()
    {
        if (!mPath.empty())
            std::filesystem::remove_all(mPath);
    }
    const std::string& path() const { return mPath; }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream(mPath + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::string mPath;
};

// The file names of the sound table and the loop table, in index order.
inline std::vector<std::string> singleNames()
{
    std::vector<std::string> names = {"zorp_in.22m",  "zorp_out.22m", "z_gun.22m",    "z_elec1.22m",
                                      "z_select.22m", "z_explos.22m", "z_mine.22m"};
    for (int k = 1; k <= 5; ++k)
        names.push_back("zorpfun" + std::to_string(k) + ".22m");
    for (int k = 1; k <= 10; ++k)
        names.push_back("z_ah" + std::to_string(k) + ".22m");
    names.push_back("z_roul2.22m");
    return names;
}

inline const std::vector<std::string> kLoopFiles = {"z_gun.22m", "z_roul1.22m"};

inline std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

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
