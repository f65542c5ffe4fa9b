/*
 * Turns the bytes of a demo back into the frame inputs they were recorded from. load reads a
 * regular file whole and passes it to open, which checks the header and sets the read position
 * just behind it; next then decodes one record per call from that position. Pointer positions are
 * stored as differences, so records can only be read in order, each building on the position the
 * previous one left. After a failure the reason stands in mError.
 */
#include "engine/CDemoReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>

#include "engine/DemoFormat.h"

namespace {

// Far more than hours of play; a larger file is no demo of ours.
constexpr off_t kMaxDemoSize = off_t(64) << 20;

// Least significant byte first: 0x34 0x12 gives 0x1234. At most 4 bytes may be asked for, since a
// shift by 32 or more is undefined.
uint32_t little(const uint8_t* in, size_t bytes)
{
    uint32_t v = 0;
    for (size_t i = 0; i < bytes; i++)
        v |= uint32_t(in[i]) << (8 * i);
    return v;
}

// Undoes putSigned in the writer: 0, 1, 2, 3 become 0, -1, 1, -2. For 3, the upper bits give 1,
// and the set low bit inverts them all, which makes -2.
int32_t unzigzag(uint32_t u)
{
    return static_cast<int32_t>((u >> 1) ^ (0u - (u & 1)));
}

}  // namespace

bool CDemoReader::load(const std::string& path)
{
    mPath = path;
    // Without blocking: a FIFO in its place is refused below instead of waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        mError = std::strerror(errno);
        return false;
    }
    struct stat info {};
    std::vector<uint8_t> bytes;
    if (fstat(fd, &info) != 0) {
        mError = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        mError = "not a regular file";
    } else if (info.st_size > kMaxDemoSize) {
        mError = "too large for a demo";
    } else {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                mError = std::strerror(errno);
                break;
            }
            // The file shrank after its size was taken; the buffer is cut below to what really
            // arrived.
            if (n == 0)
                break;
            got += static_cast<size_t>(n);
        }
        bytes.resize(got);
    }
    close(fd);
    if (!mError.empty())
        return false;
    return open(bytes.data(), bytes.size());
}

// Takes its own copy of the data, so the caller's buffer may go afterwards, as the one in load
// does. The position, frame count and pointer start afresh here, to match a writer that also
// begins at 0, 0.
bool CDemoReader::open(const uint8_t* data, size_t size)
{
    mData.assign(data, data + size);
    mAt = demo::kHeaderSize;
    mFrames = 0;
    mLastX = 0;
    mLastY = 0;
    mError.clear();
    // An empty file, or one that starts otherwise, is no demo; one that
    // starts like a demo and stops is a damaged one.
    const size_t magic = std::min(size, sizeof demo::kMagic);
    if (size == 0 || std::memcmp(data, demo::kMagic, magic) != 0) {
        mError = "not a Zorpwack demo";
        return false;
    }
    if (size < demo::kHeaderSize) {
        mError = "damaged demo: cut short in its header";
        return false;
    }
    const uint32_t version = little(data + 8, 2);
    // Tested before the field behind it, so that a later version that uses that field is reported
    // as newer and not as damaged.
    if (version > demo::kVersion) {
        mError = "made by a newer Zorpwack (demo version " + std::to_string(version) + ", this game reads version " +
                 std::to_string(demo::kVersion) + ")";
        return false;
    }
    if (version == 0 || little(data + 10, 2) != 0) {
        mError = "damaged demo: its header holds impossible values";
        return false;
    }
    mSeed = little(data + 12, 4);
    return true;
}

// Seven bits per byte, lowest group first; a set top bit says that another byte follows. 0xAC 0x02
// gives 0x2C + (2 << 7) = 300. What was read before a failure stays in v, so v counts only with
// Read::Ok.
CDemoReader::Read CDemoReader::varint(uint32_t& v)
{
    v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (mAt >= mData.size())
            return Read::Cut;
        const uint8_t byte = mData[mAt++];
        // The fifth byte holds the last 4 bits of a 32-bit number.
        if (shift == 28 && byte > 0x0F)
            return Read::TooLong;
        v |= uint32_t(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return Read::Ok;
    }
    return Read::TooLong;
}

CDemoReader::Next CDemoReader::fail(const char* what)
{
    // mFrames counts the frames already handed out, so the one being read is the next, counted
    // from 1.
    mError = "frame " + std::to_string(mFrames + 1) + " holds impossible values: " + what;
    return Next::Bad;
}

// A record is a tag byte, then the two pointer differences if the pointer moved, then the
// command's index, value and data if there is one. The caller's frame is left alone until the
// whole record has been read; after Next::Bad it may be partly filled.
CDemoReader::Next CDemoReader::next(SFrameInput& frame)
{
    // Data that ends between two records is still cut short: only the end record makes a normal
    // end.
    if (mAt >= mData.size())
        return Next::CutShort;
    const size_t start = mAt;
    const uint8_t tag = mData[mAt++];
    if (tag == demo::kEnd)
        return Next::End;
    if (tag & demo::kEnd)
        return fail("unknown record");

    // Reads the numbers in order; a record that stops in the middle is what
    // a killed recording leaves.
    Read status = Read::Ok;
    // After the first failure the later calls do nothing, so status keeps the first reason.
    auto number = [&](uint32_t& v) {
        if (status == Read::Ok)
            status = varint(v);
    };

    uint32_t dx = 0;
    uint32_t dy = 0;
    if (tag & demo::kPointerMoved) {
        number(dx);
        number(dy);
    }
    uint8_t index = 0;
    uint32_t value = 0;
    uint32_t data = 0;
    if (tag & demo::kCommand) {
        if (status == Read::Ok && mAt >= mData.size())
            status = Read::Cut;
        if (status == Read::Ok) {
            index = mData[mAt++];
            if (index >= demo::kCommandCount)
                return fail("unknown command");
        }
        number(value);
        number(data);
    }
    if (status == Read::Cut) {
        // Back to the tag, so that another call reports the same cut instead of taking the middle
        // of a record for a new one.
        mAt = start;
        return Next::CutShort;
    }
    if (status == Read::TooLong)
        return fail("a number too long");

    frame = SFrameInput{};
    if (tag & demo::kCommand) {
        frame.hasCommand = true;
        frame.code = demo::kCommands[index];
        frame.value = value;
        frame.data = unzigzag(data);
        // The checks below rely on the order of demo::kCommands: entry 0 selects a weapon, entry 4
        // redraws.
        const bool weapon = frame.code == demo::kCommands[0];
        const bool redraw = frame.code == demo::kCommands[4];
        if (weapon && value >= demo::kWeaponSlots)
            return fail("no such weapon slot");
        if ((weapon || redraw) && frame.data != 0)
            return fail("a position on a command that takes none");
        if (redraw && value != 0)
            return fail("a weapon slot on a redraw");
    }
    // Differences wrap around, as they were written.
    mLastX = static_cast<int32_t>(static_cast<uint32_t>(mLastX) + static_cast<uint32_t>(unzigzag(dx)));
    mLastY = static_cast<int32_t>(static_cast<uint32_t>(mLastY) + static_cast<uint32_t>(unzigzag(dy)));
    // The sum is checked and not the difference, because a wrapped sum can land anywhere. Without
    // a move both differences are 0 and the last position holds.
    if (mLastX < kPointerMinX || mLastX > kPointerMaxX || mLastY < kPointerMinY || mLastY > kPointerMaxY)
        return fail("the pointer far outside the playfield");
    frame.mouseX = mLastX;
    frame.mouseY = mLastY;
    frame.transit = tag & demo::kTransitMask;
    frame.fireHeld = tag & demo::kFireHeld;
    frame.buttonUp = tag & demo::kButtonUp;
    frame.idleFired = tag & demo::kIdleFired;
    // Counted only once every check has passed, which keeps the number in fail right.
    mFrames++;
    return Next::Frame;
}
