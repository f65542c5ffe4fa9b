#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/SFrameInput.h"

// Reads a demo: the whole file is taken in once and its header checked, then
// the frames are handed out one by one. Never reads past the data, whatever
// the file holds.
class CDemoReader {
public:
    enum class Next {
        Frame,     // `frame` holds the next frame
        End,       // the end record: the recording ended normally
        CutShort,  // the data stops without an end record
        Bad,       // the record holds impossible values; see error()
    };

    // False, with the reason in error(), when the file can't be read or its
    // header is damaged, foreign or of a newer version.
    bool load(const std::string& path);
    // The same, for a demo already in memory.
    bool open(const uint8_t* data, size_t size);

    uint32_t seed() const { return mSeed; }
    Next next(SFrameInput& frame);
    // Frames handed out so far.
    uint32_t frames() const { return mFrames; }

    const std::string& path() const { return mPath; }
    const std::string& error() const { return mError; }

private:
    enum class Read { Ok, Cut, TooLong };
    Read varint(uint32_t& v);
    Next fail(const char* what);

    std::vector<uint8_t> mData;
    size_t mAt = 0;
    uint32_t mSeed = 0;
    uint32_t mFrames = 0;
    int32_t mLastX = 0;
    int32_t mLastY = 0;
    std::string mPath;
    std::string mError;
};
