#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/SFrameInput.h"

// Writes a demo as the game goes: the header once the seed is known, then
// one record per frame, each handed to the system at once, so that a game
// that is killed still leaves a demo that plays up to its last frame.
// Used by the engine thread only, once open has succeeded.
class CDemoWriter {
public:
    CDemoWriter() = default;
    ~CDemoWriter();
    CDemoWriter(const CDemoWriter&) = delete;
    CDemoWriter& operator=(const CDemoWriter&) = delete;

    // Creates or empties the file; false with the reason in error().
    bool open(const std::string& path);
    void writeHeader(uint32_t seed);
    void writeFrame(const SFrameInput& frame);
    // Marks the demo as complete and closes it.
    void writeEnd();

    const std::string& path() const { return mPath; }
    // Why open or a write failed; empty while all is well.
    const std::string& error() const { return mError; }

    // One frame's record into `out` (at least demo::kMaxFrameSize bytes);
    // the pointer travels relative to the previous frame's, kept in lastX, lastY.
    static size_t encodeFrame(const SFrameInput& frame, int32_t& lastX, int32_t& lastY, uint8_t* out);

private:
    void write(const uint8_t* bytes, size_t size);

    int mFd = -1;
    std::string mPath;
    std::string mError;
    int32_t mLastX = 0;
    int32_t mLastY = 0;
};
