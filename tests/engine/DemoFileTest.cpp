// The demo file: what the writer puts down the reader gives back, and
// whatever a damaged file holds, the reader ends cleanly.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/CDemoReader.h"
#include "engine/CDemoWriter.h"
#include "engine/DemoFormat.h"
#include "platform/core/Message.h"
#include "support/TempFolder.h"
#include "support/TestSupport.h"

namespace {

using Next = CDemoReader::Next;

// Builds lists of frame inputs, writes them to a temporary file with the demo writer, and feeds
// the resulting bytes to the reader from memory: whole, cut short, altered, or put together by
// hand. A reader must have opened its header successfully before frames are asked for; it then
// gives one frame per call until it reports the end, a cut or a bad value. The tests compare that
// outcome, the error text and the frames read so far.
SFrameInput frameAt(int32_t x, int32_t y, uint32_t transit = 1, bool held = false)
{
    SFrameInput f{};
    f.mouseX = x;
    f.mouseY = y;
    f.transit = transit;
    f.fireHeld = held;
    f.buttonUp = !held;
    return f;
}

// The array reference accepts only four-character literals plus their terminator, so a code of
// another length does not compile. The button is held and the pointer fixed at (300, 200).
SFrameInput command(const char (&code)[5], uint32_t value, int32_t data)
{
    SFrameInput f = frameAt(300, 200, 1, true);
    f.hasCommand = true;
    f.code = platform::FourCC(code);
    f.value = value;
    f.data = data;
    return f;
}

// A bit of everything a game sends: still frames, moves of every size and
// sign, each command, the idle timer, every transit.
std::vector<SFrameInput> sampleFrames()
{
    // The limits matter here: both pointer extremes, negative positions, and a command with the
    // largest value and data of -1, so that wide and signed numbers make the round trip.
    std::vector<SFrameInput> frames = {frameAt(0, 0, 0), frameAt(0, 0, 1), frameAt(3, -2), frameAt(640, 360),
                                       frameAt(kPointerMaxX, kPointerMinY, 3), frameAt(kPointerMinX, kPointerMaxY, 2),
                                       frameAt(-5, 700), command("mArm", 7, 0), command("mArm", 0, 0),
                                       command("mFuz", 1279, 719), command("mElc", 5, 6),
                                       command("mExp", 0xFFFFFFFFu, -1), command("rdrw", 0, 0)};
    // The commands before it left the pointer at (300, 200), so this frame carries a move as well
    // as the idle timer.
    SFrameInput idle = frameAt(-5, 700, 2);
    idle.idleFired = true;
    frames.push_back(idle);
    return frames;
}

bool sameFrame(const SFrameInput& a, const SFrameInput& b)
{
    // Code, value and data count only when there is a command; without one, differences in them
    // are ignored.
    return a.hasCommand == b.hasCommand && (!a.hasCommand || (a.code == b.code && a.value == b.value && a.data == b.data)) &&
           a.mouseX == b.mouseX && a.mouseY == b.mouseY && a.transit == b.transit && a.fireHeld == b.fireHeld &&
           a.buttonUp == b.buttonUp && a.idleFired == b.idleFired;
}

// The bytes of a whole demo of `frames`, written as the game writes them.
std::vector<uint8_t> demoBytes(const std::vector<SFrameInput>& frames, uint32_t seed, bool end = true)
{
    // A folder of its own: CTest runs these tests at once.
    const TempFolder folder("zorpwack-demo-file");
    const std::string path = folder.path() + "/written.zwdemo";
    CDemoWriter writer;
    EXPECT_TRUE(writer.open(path)) << writer.error();
    writer.writeHeader(seed);
    for (const SFrameInput& f : frames)
        writer.writeFrame(f);
    // Leaving out the end record lets a test measure the frames alone.
    if (end)
        writer.writeEnd();
    // The writer is still alive here, so these are the bytes it has put in the file before its
    // destructor runs.
    return readBytes(path);
}

// Reads frames until the reader stops; the frames read and how it stopped.
Next readThrough(CDemoReader& reader, std::vector<SFrameInput>& frames)
{
    SFrameInput f{};
    for (;;) {
        const Next next = reader.next(f);
        // The stopping result is returned as it is, and f is not stored, since only Frame means
        // that it holds a new frame.
        if (next != Next::Frame)
            return next;
        frames.push_back(f);
    }
}

TEST(DemoFile, FramesComeBackAsWritten)
{
    const std::vector<SFrameInput> frames = sampleFrames();
    // The seed's four bytes all differ, so a swapped byte order would show.
    const std::vector<uint8_t> bytes = demoBytes(frames, 0xDEADBEEF);
    CDemoReader reader;
    ASSERT_TRUE(reader.open(bytes.data(), bytes.size())) << reader.error();
    EXPECT_EQ(reader.seed(), 0xDEADBEEFu);
    std::vector<SFrameInput> read;
    EXPECT_EQ(readThrough(reader, read), Next::End);
    // Stops the test on a mismatch, because the loop indexes both lists by the same i.
    ASSERT_EQ(read.size(), frames.size());
    for (size_t i = 0; i < frames.size(); i++)
        EXPECT_TRUE(sameFrame(read[i], frames[i])) << "frame " << i;
    EXPECT_EQ(reader.frames(), frames.size());
}

TEST(DemoFile, AStillFrameTakesOneByte)
{
    const std::vector<uint8_t> one = demoBytes({frameAt(0, 0)}, 1, false);
    const std::vector<uint8_t> two = demoBytes({frameAt(0, 0), frameAt(0, 0)}, 1, false);
    // The frame repeats the starting position with no command, so one byte is enough; the second
    // test size shows that each further still frame adds just one more.
    EXPECT_EQ(one.size(), demo::kHeaderSize + 1);
    EXPECT_EQ(two.size(), demo::kHeaderSize + 2);
}

TEST(DemoFile, HeadersCutAtEveryByteAreRefused)
{
    const std::vector<uint8_t> bytes = demoBytes(sampleFrames(), 7);
    CDemoReader empty;
    EXPECT_FALSE(empty.open(nullptr, 0));
    EXPECT_EQ(empty.error(), "not a Zorpwack demo") << "an empty file";
    // Even below eight bytes, where the magic itself is incomplete, the matching beginning is
    // reported as a cut and not as a foreign file. Only the empty file gets the other message.
    for (size_t size = 1; size < demo::kHeaderSize; size++) {
        SCOPED_TRACE(size);
        CDemoReader reader;
        EXPECT_FALSE(reader.open(bytes.data(), size));
        EXPECT_EQ(reader.error(), "damaged demo: cut short in its header");
    }
}

TEST(DemoFile, ForeignAndNewerHeadersAreRefused)
{
    const std::vector<uint8_t> good = demoBytes(sampleFrames(), 7);
    const struct {
        const char* name;
        // Offset of the one byte replaced in a good header. The magic fills 0 to 7 and the version
        // takes 8 and 9, low byte first: byte 8 stays 1, so a 1 in byte 9 makes 1 + 256 = 257.
        size_t at;
        uint8_t value;
        const char* error;
    } cases[] = {
        {"another magic", 0, 'G', "not a Zorpwack demo"},
        {"a damaged magic", 7, 'o', "not a Zorpwack demo"},
        {"version 2", 8, 2, "made by a newer Zorpwack (demo version 2, this game reads version 1)"},
        {"version 256", 9, 1, "made by a newer Zorpwack (demo version 257, this game reads version 1)"},
        {"version 0", 8, 0, "damaged demo: its header holds impossible values"},
        {"unknown flags", 10, 1, "damaged demo: its header holds impossible values"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        bytes[c.at] = c.value;
        CDemoReader reader;
        EXPECT_FALSE(reader.open(bytes.data(), bytes.size()));
        EXPECT_EQ(reader.error(), c.error);
    }
    // These 15 bytes, terminator included, are shorter than a demo header, yet the expected error
    // is the foreign one: a wrong magic is reported ahead of a short length.
    const char gif[] = "GIF89a\x01\x00\x01\x00\x00\x00\x00;";
    CDemoReader reader;
    EXPECT_FALSE(reader.open(reinterpret_cast<const uint8_t*>(gif), sizeof gif));
    EXPECT_EQ(reader.error(), "not a Zorpwack demo");
}

TEST(DemoFile, FramesCutAnywherePlayTheirWholeFramesThenEndCutShort)
{
    const std::vector<SFrameInput> frames = sampleFrames();
    const std::vector<uint8_t> bytes = demoBytes(frames, 7);
    size_t lastCount = 0;
    // Starts with the bare header, which opens properly and holds no frames, and stops one byte
    // short of the whole, so no piece can reach a complete end.
    for (size_t size = demo::kHeaderSize; size < bytes.size(); size++) {
        SCOPED_TRACE(size);
        CDemoReader reader;
        ASSERT_TRUE(reader.open(bytes.data(), size));
        std::vector<SFrameInput> read;
        EXPECT_EQ(readThrough(reader, read), Next::CutShort);
        ASSERT_LE(read.size(), frames.size());
        EXPECT_GE(read.size(), lastCount) << "a longer piece never gives fewer frames";
        lastCount = read.size();
        for (size_t i = 0; i < read.size(); i++)
            EXPECT_TRUE(sameFrame(read[i], frames[i])) << "frame " << i;
    }
    EXPECT_EQ(lastCount, frames.size()) << "cut just before the end record";
}

TEST(DemoFile, ImpossibleFramesAreRefused)
{
    const uint8_t header[demo::kHeaderSize] = {'Z', 'O', 'R', 'P', 'D', 'E', 'M', 'O', 1, 0, 0, 0, 0, 0, 0, 0};
    const struct {
        const char* name;
        // Record bytes after the header. 0x20 announces a pointer move as two numbers, 0x40 a
        // command. Numbers come in groups of seven bits, lowest first, with the top bit set when
        // more follow: 0x81 0x0A is 1 + 10 x 128 = 1281, zigzag for -641. Moves add up: 0xFE 0x1D
        // is 3838, or +1919, which is accepted, and the next frame's 0x02 adds 1 and is refused.
        std::vector<uint8_t> frames;
        const char* error;
    } cases[] = {
        {"an unknown record", {0x00, 0x81}, "frame 2 holds impossible values: unknown record"},
        {"an unknown command", {0x40, 5, 0, 0}, "frame 1 holds impossible values: unknown command"},
        {"weapon slot 8", {0x40, 0, 8, 0}, "frame 1 holds impossible values: no such weapon slot"},
        {"a weapon with a position", {0x40, 0, 1, 2}, "frame 1 holds impossible values: a position on a command that takes none"},
        {"a redraw with a slot", {0x40, 4, 1, 0}, "frame 1 holds impossible values: a weapon slot on a redraw"},
        {"a six-byte number", {0x20, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 0}, "frame 1 holds impossible values: a number too long"},
        {"a number over 32 bits", {0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F, 0}, "frame 1 holds impossible values: a number too long"},
        // Zigzag: 2n for n, 2n - 1 for -n. INT32_MIN is 0xFFFFFFFF.
        {"the pointer at INT32_MIN", {0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0}, "frame 1 holds impossible values: the pointer far outside the playfield"},
        {"the pointer a view left of the field", {0x20, 0x81, 0x0A, 0}, "frame 1 holds impossible values: the pointer far outside the playfield"},
        {"the pointer a view below the field", {0x20, 0, 0xE0, 0x10}, "frame 1 holds impossible values: the pointer far outside the playfield"},
        {"the pointer drifting off over frames", {0x20, 0xFE, 0x1D, 0, 0x20, 0x02, 0}, "frame 2 holds impossible values: the pointer far outside the playfield"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes(header, header + sizeof header);
        bytes.insert(bytes.end(), c.frames.begin(), c.frames.end());
        CDemoReader reader;
        // The header is valid in each case, so the refusal has to come from reading frames and not
        // from opening.
        ASSERT_TRUE(reader.open(bytes.data(), bytes.size()));
        std::vector<SFrameInput> read;
        EXPECT_EQ(readThrough(reader, read), Next::Bad);
        EXPECT_EQ(reader.error(), c.error);
    }
}

TEST(DemoFile, FlippedBytesEndCleanly)
{
    const std::vector<uint8_t> good = demoBytes(sampleFrames(), 7);
    // The header is left alone so that opening succeeds and the damage lands in the records.
    for (size_t at = demo::kHeaderSize; at < good.size(); at++) {
        for (uint8_t mask : {0x01, 0x10, 0x40, 0x80, 0xFF}) {
            std::vector<uint8_t> bytes = good;
            // No mask is zero, so the byte really changes: one bit at a time for the first four
            // masks, all eight for the last.
            bytes[at] ^= mask;
            CDemoReader reader;
            ASSERT_TRUE(reader.open(bytes.data(), bytes.size()));
            std::vector<SFrameInput> read;
            const Next end = readThrough(reader, read);
            // A frame takes at least one byte, so more frames than bytes would mean the reader had
            // stopped advancing.
            EXPECT_LE(read.size(), good.size()) << "at " << at;
            // Damage may still decode as other valid frames or look like a cut, so no fixed
            // outcome is expected; only a bad value may leave an error text, and it must.
            EXPECT_EQ(end == Next::Bad, !reader.error().empty()) << "at " << at;
        }
    }
}

TEST(DemoFile, FilesThatCantBeReadSayWhy)
{
    CDemoReader reader;
    EXPECT_FALSE(reader.load("/nonexistent/zorpwack.zwdemo"));
    EXPECT_EQ(reader.error(), "No such file or directory");
    // The same reader is used again, so its error must be replaced by the new one. The path is a
    // directory, which exists but is refused for its kind.
    EXPECT_FALSE(reader.load(testing::TempDir()));
    EXPECT_EQ(reader.error(), "not a regular file");
    CDemoWriter writer;
    EXPECT_FALSE(writer.open("/nonexistent/zorpwack.zwdemo"));
    EXPECT_EQ(writer.error(), "No such file or directory");
}

}  // namespace
