/*
 * Encodes each frame's inputs as a compact record and appends it to a file descriptor without
 * buffering in the process. open must succeed first, then writeHeader comes before any writeFrame,
 * and writeEnd last. All output goes through write, which closes the file at the first error; from
 * then on the descriptor is -1 and further calls write nothing, so callers need not check.
 */
#include "engine/CDemoWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/DemoFormat.h"

namespace {

// Low seven bits first, the top bit set on all bytes but the last: 300 becomes 0xAC 0x02. A 32-bit
// number takes up to five bytes. Returns the place just behind them.
uint8_t* putVarint(uint8_t* out, uint32_t v)
{
    while (v >= 0x80) {
        *out++ = static_cast<uint8_t>(v | 0x80);
        v >>= 7;
    }
    *out++ = static_cast<uint8_t>(v);
    return out;
}

// Small magnitudes of either sign in few bytes.
uint8_t* putSigned(uint8_t* out, int32_t v)
{
    // Unsigned, so that the shift is defined for negative numbers too. -1, 1, -2 become 1, 2, 3;
    // without this -1 would take five bytes instead of one.
    const uint32_t u = static_cast<uint32_t>(v);
    return putVarint(out, (u << 1) ^ (v < 0 ? 0xFFFFFFFFu : 0u));
}

void putLittle(uint8_t* out, uint32_t v, size_t bytes)
{
    for (size_t i = 0; i < bytes; i++)
        out[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// Closes without an end record, so a demo dropped before writeEnd reads back as cut short.
CDemoWriter::~CDemoWriter()
{
    if (mFd >= 0)
        close(mFd);
}

bool CDemoWriter::open(const std::string& path)
{
    mPath = path;
    mFd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (mFd < 0) {
        mError = std::strerror(errno);
        return false;
    }
    return true;
}

// The fields sit where CDemoReader::open looks for them: version at byte 8, a zero it insists on
// at 10, seed at 12.
void CDemoWriter::writeHeader(uint32_t seed)
{
    uint8_t header[demo::kHeaderSize];
    std::memcpy(header, demo::kMagic, sizeof demo::kMagic);
    putLittle(header + 8, demo::kVersion, 2);
    putLittle(header + 10, 0, 2);
    putLittle(header + 12, seed, 4);
    write(header, sizeof header);
}

size_t CDemoWriter::encodeFrame(const SFrameInput& frame, int32_t& lastX, int32_t& lastY, uint8_t* out)
{
    // The first byte is left free for the tag, which is complete only when the optional parts have
    // been written.
    uint8_t* at = out + 1;
    uint8_t tag = static_cast<uint8_t>(frame.transit & demo::kTransitMask);
    if (frame.fireHeld)
        tag |= demo::kFireHeld;
    if (frame.buttonUp)
        tag |= demo::kButtonUp;
    if (frame.idleFired)
        tag |= demo::kIdleFired;
    if (frame.mouseX != lastX || frame.mouseY != lastY) {
        tag |= demo::kPointerMoved;
        // Differences wrap around, so any pair of positions fits.
        at = putSigned(at, static_cast<int32_t>(static_cast<uint32_t>(frame.mouseX) - static_cast<uint32_t>(lastX)));
        at = putSigned(at, static_cast<int32_t>(static_cast<uint32_t>(frame.mouseY) - static_cast<uint32_t>(lastY)));
        // Moves on only together with a written difference, in step with the reader's own sum.
        lastX = frame.mouseX;
        lastY = frame.mouseY;
    }
    if (frame.hasCommand) {
        for (uint8_t i = 0; i < demo::kCommandCount; i++) {
            if (demo::kCommands[i] == frame.code) {
                // A command the engine ignores changes nothing, so it is left out.
                tag |= demo::kCommand;
                *at++ = i;
                at = putVarint(at, frame.value);
                at = putSigned(at, frame.data);
                break;
            }
        }
    }
    out[0] = tag;
    return static_cast<size_t>(at - out);
}

void CDemoWriter::writeFrame(const SFrameInput& frame)
{
    uint8_t record[demo::kMaxFrameSize];
    write(record, encodeFrame(frame, mLastX, mLastY, record));
}

void CDemoWriter::writeEnd()
{
    const uint8_t end = demo::kEnd;
    write(&end, 1);
    if (mFd >= 0)
        close(mFd);
    // Keeps the destructor from closing the same descriptor again.
    mFd = -1;
}

// The system may take only part of the bytes, so the rest is offered again until none is left.
void CDemoWriter::write(const uint8_t* bytes, size_t size)
{
    while (mFd >= 0 && size > 0) {
        const ssize_t done = ::write(mFd, bytes, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            // The game goes on; the demo keeps what was written so far.
            mError = done < 0 ? std::strerror(errno) : "nothing written";
            std::fprintf(stderr, "zorpwack: writing the demo failed: %s: %s\n", mPath.c_str(), mError.c_str());
            close(mFd);
            mFd = -1;
            return;
        }
        bytes += done;
        size -= static_cast<size_t>(done);
    }
}
