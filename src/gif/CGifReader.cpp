#include "gif/CGifReader.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Rows of the four interlace passes: first row and step.
const int8_t interlace_start[4] = {0, 4, 2, 1};
const int8_t interlace_rate[4] = {8, 8, 4, 2};

// Codes are at most 12 bits wide, so entries from here on could never be named.
constexpr int32_t kCodeLimit = 4096;
constexpr int32_t kMaxCodeSize = 12;

int32_t readLe16(const unsigned char* p) { return p[0] | (p[1] << 8); }

std::atomic<int64_t> gPixelLimit{CGifReader::kDefaultPixelLimit};

using Result = CGifReader::Result;

}  // namespace

void CGifReader::setPixelLimit(int64_t pixels) { gPixelLimit.store(pixels, std::memory_order_relaxed); }

int64_t CGifReader::pixelLimit() { return gPixelLimit.load(std::memory_order_relaxed); }

const char* CGifReader::resultText(Result code)
{
    switch (code) {
    case Result::kOk:
    case Result::kEndOfData: return nullptr;
    case Result::kNotGif: return "Not a GIF";
    case Result::kStructError: return "GIF Struct Error";
    case Result::kEndOfFile: return "GIF End Of File";
    case Result::kStackOverflow: return "GIF Stack Overflow";
    case Result::kDecodingError: return "GIF Decoding Error";
    }
    return "GIF Unknown Error";
}

CGifReader::CGifReader()
    : mData(nullptr),
      mPixels(nullptr),
      mDataLength(0),
      mPixelsSize(0),
      mOffset(0),
      mCmap(new unsigned char[256]()),
      mCursor(nullptr),
      mLine(nullptr),
      mLineLength(0),
      mBlockSize(0),
      mBlockPos(0),
      mMinCodeSize(0),
      mClearCode(0),
      mEndCode(0),
      mCodeSize(0),
      mCodeMask(0),
      mBitBuffer(0),
      mBitCount(0),
      mNextCode(0),
      mString(new const unsigned char*[kTableSize]),
      mLength(new int32_t[kTableSize]),
      mRoots(new unsigned char[256 + kSlack]()),
      mImageWidth(0),
      mImageHeight(0),
      mGlobalCmap(nullptr),
      mLocalCmap(nullptr),
      mActiveCmap(nullptr),
      mGlobalCount(0),
      mLocalCount(0),
      mInterlaced(false),
      mTransparentIndex(0),
      mHasGlobalCmap(false),
      mHasLocalCmap(false),
      mHasTransparent(false),
      mScreenRead(false),
      mRawIndices(false)
{
}

CGifReader::~CGifReader()
{
    delete[] mCmap;
    delete[] mString;
    delete[] mLength;
    delete[] mRoots;
    delete[] mGlobalCmap;
    delete[] mLocalCmap;
    delete[] mLine;
}

bool CGifReader::decoder(const unsigned char* data, int32_t length, unsigned char*& pixels, int32_t& size,
                         unsigned char* palette)
{
    mData = data;
    mDataLength = std::max(length, 0);
    mRawIndices = palette != nullptr;

    if (!NoError(OpenScreen()) || !NoError(OpenImage()))
        return false;

    // Up to 65535 x 65535: the count may not fit the 32-bit size.
    const int64_t count = int64_t(mImageWidth) * mImageHeight;
    if (count > INT32_MAX || count > pixelLimit())
        return false;
    // The caller sees `size` bytes; the slack takes the copies' overrun.
    // Zeroed by the allocator, so that rows never reached cost nothing.
    mPixels = static_cast<unsigned char*>(std::calloc(size_t(count) + kSlack, 1));
    if (!mPixels)
        return false;
    mPixelsSize = int32_t(count);
    mLineLength = mImageWidth;
    if (mInterlaced) {
        mLine = new (std::nothrow) unsigned char[mLineLength];
        if (!mLine) {
            std::free(mPixels);
            mPixels = nullptr;
            return false;
        }
    }

    CalcCmap();
    if (mInterlaced)
        DecodeEntrelace();
    else
        DecodeNonEntrelace();

    if (mRawIndices && mHasGlobalCmap) {
        for (int32_t i = 0; i < mGlobalCount; ++i) {
            palette[3 * i] = mGlobalCmap[i].red;
            palette[3 * i + 1] = mGlobalCmap[i].green;
            palette[3 * i + 2] = mGlobalCmap[i].blue;
        }
    }
    delete[] mLine;
    mLine = nullptr;

    pixels = mPixels;
    size = mPixelsSize;
    mPixels = nullptr;
    return true;
}

int32_t CGifReader::Read(const unsigned char** out, int32_t n)
{
    if (!mData)
        return 0;
    // A second call on the same reader may bring a shorter stream.
    n = std::clamp(n, 0, std::max(mDataLength - mOffset, 0));
    *out = mData + mOffset;
    mOffset += n;
    return n;
}

bool CGifReader::Take(int32_t n) { return Read(&mCursor, n) == n; }

Result CGifReader::OpenScreen()
{
    if (mScreenRead)
        return Result::kOk;

    // The leading "G" may be missing.
    unsigned char signature[5];
    if (!Take(1))
        return Result::kEndOfData;
    if (mCursor[0] == 'G' && !Take(1))
        return Result::kEndOfData;
    signature[0] = mCursor[0];
    if (!Take(4))
        return Result::kEndOfData;
    std::memcpy(signature + 1, mCursor, 4);
    if (std::memcmp(signature, "IF87a", 5) != 0 && std::memcmp(signature, "IF89a", 5) != 0)
        return Result::kNotGif;

    if (!Take(7))
        return Result::kEndOfData;
    const unsigned char flags = mCursor[4];
    if (mCursor[6] != 0)
        return Result::kStructError;

    if (flags & 0x80) {
        mHasGlobalCmap = true;
        mGlobalCount = int16_t(2 << (flags & 7));
        mGlobalCmap = new platform::rgb_color[256];
        if (const Result result = LoadColormap(mGlobalCmap, mGlobalCount); result != Result::kOk)
            return result;
    } else {
        mGlobalCount = 0;
    }
    mScreenRead = true;
    return Result::kOk;
}

Result CGifReader::OpenImage()
{
    if (!Take(1))
        return Result::kEndOfData;
    while (mCursor[0] == '!') {
        if (const Result result = SautExtension(); result != Result::kOk)
            return result;
        if (!Take(1))
            return Result::kEndOfData;
    }
    if (mCursor[0] == ';')
        return Result::kEndOfFile;
    if (mCursor[0] != ',')
        return Result::kStructError;

    if (!Take(9))
        return Result::kEndOfData;
    mImageWidth = readLe16(mCursor + 4);
    mImageHeight = readLe16(mCursor + 6);
    const unsigned char flags = mCursor[8];
    mInterlaced = (flags & 0x40) != 0;

    if (flags & 0x80) {
        mHasLocalCmap = true;
        mLocalCount = int16_t(2 << (flags & 7));
        if (!mLocalCmap)
            mLocalCmap = new platform::rgb_color[256];
        if (const Result result = LoadColormap(mLocalCmap, mLocalCount); result != Result::kOk)
            return result;
    } else {
        mLocalCount = 0;
    }

    if (!Take(1))
        return Result::kEndOfData;
    // Wider roots would not fit the tables nor index the 256-entry colour map.
    mMinCodeSize = mCursor[0];
    if (mMinCodeSize < 2 || mMinCodeSize > 8)
        return Result::kDecodingError;
    StartLzw();
    return Result::kOk;
}

Result CGifReader::LoadColormap(platform::rgb_color* map, int32_t count)
{
    if (!Take(3 * count))
        return Result::kEndOfData;
    for (int32_t i = 0; i < count; ++i) {
        map[i].red = mCursor[3 * i];
        map[i].green = mCursor[3 * i + 1];
        map[i].blue = mCursor[3 * i + 2];
    }
    return Result::kOk;
}

Result CGifReader::SautExtension()
{
    if (!Take(1))
        return Result::kEndOfData;
    const unsigned char label = mCursor[0];
    if (ReadDataBlock() != Result::kOk)
        return Result::kStructError;
    // A graphic control block too short to hold the index declares nothing.
    if (label == 0xF9 && mBlockSize >= 4 && (mCursor[0] & 1)) {
        mHasTransparent = true;
        mTransparentIndex = mCursor[3];
    }
    while (mBlockSize > 0) {
        if (ReadDataBlock() != Result::kOk)
            return Result::kStructError;
    }
    return Result::kOk;
}

Result CGifReader::ReadDataBlock()
{
    if (!Take(1))
        return Result::kEndOfData;
    mBlockSize = mCursor[0];
    if (!Take(mBlockSize))
        return Result::kEndOfData;
    mBlockPos = 0;
    return Result::kOk;
}

void CGifReader::CalcCmap()
{
    mActiveCmap = mHasLocalCmap ? mLocalCmap : mGlobalCmap;
    const int32_t count = mHasLocalCmap ? mLocalCount : mGlobalCount;

    // Indices the table does not cover keep a fixed value: themselves in raw
    // mode, black in screen mode.
    for (int32_t i = 0; i < 256; ++i)
        mCmap[i] = mRawIndices ? uint8_t(i) : 0;
    // Raw mode never needs the screen's map, whose first use builds its tables.
    if (mActiveCmap && !mRawIndices) {
        const platform::ColorMap& screen = platform::ColorMap::screen();
        for (int32_t i = 0; i < count; ++i)
            mCmap[i] = screen.indexForColor(mActiveCmap[i]);
    }
    if (mHasTransparent)
        mCmap[mTransparentIndex] = platform::kTransparent8Bit;
}

int32_t CGifReader::NoError(Result code)
{
    if (code == Result::kOk)
        return 1;
    if (const char* message = resultText(code))
        std::printf("CGifReader / error \"%s\" at offset %d\n", message, int(mOffset));
    return 0;
}

void CGifReader::StartLzw()
{
    mClearCode = 1 << mMinCodeSize;
    mEndCode = mClearCode + 1;
    mCodeSize = mMinCodeSize + 1;
    mCodeMask = (1 << mCodeSize) - 1;
    mBitBuffer = 0;
    mBitCount = 0;
    mBlockSize = 0;
    mBlockPos = 0;
    for (int32_t i = 0; i < mClearCode; ++i) {
        mString[i] = mRoots + i;
        mLength[i] = 1;
    }
    mNextCode = mEndCode + 1;
}

namespace {

void copy16(unsigned char* to, const unsigned char* from)
{
    unsigned char block[16];
    std::memcpy(block, from, 16);
    std::memcpy(to, block, 16);
}

// Copies the `length` bytes of a string that lies wholly before `to`, 16 at
// a time: bytes read past its end are rewritten later or fall in the slack.
void copyString(unsigned char* to, const unsigned char* from, int32_t length)
{
    copy16(to, from);
    for (int32_t at = 16; at < length; at += 16)
        copy16(to + at, from + at);
}

}  // namespace

// Decodes `count` pixels, already translated through mCmap, into `out`,
// which has kSlack bytes to spare; `done` tells how many were written when
// the data fails. A code's string is copied from where it already stands:
// an entry is the previous code's string, which was just output, followed
// by the first pixel output after it.
Result CGifReader::GetPixels(unsigned char* out, int32_t count, int32_t& done)
{
    for (int32_t i = 0; i < 256; ++i)
        mRoots[i] = mCmap[i];

    unsigned char* dst = out;
    unsigned char* const end = out + count;
    const unsigned char** const string = mString;
    int32_t* const length = mLength;
    const int32_t clearCode = mClearCode;
    const int32_t endCode = mEndCode;
    int32_t codeSize = mCodeSize;
    int32_t codeMask = mCodeMask;
    int32_t nextCode = mNextCode;
    // The bit reader lives in locals: the pixel stores may alias members.
    uint64_t bits = mBitBuffer;
    int32_t bitCount = mBitCount;
    const unsigned char* block = mCursor;
    int32_t blockPos = mBlockPos;
    int32_t blockSize = mBlockSize;
    // The previous code's string; none at the start, as after a clear.
    const unsigned char* oldString = nullptr;
    int32_t oldLength = 0;
    Result result = Result::kOk;

    while (dst < end) {
        // A new sub-block is read only when the code needs its bits, so the
        // offset in messages is where the reading really stands.
        while (bitCount < codeSize) {
            if (blockPos >= blockSize) {
                if (ReadDataBlock() != Result::kOk) {
                    result = Result::kEndOfData;
                    break;
                }
                if (mBlockSize == 0) {
                    result = Result::kStructError;
                    break;
                }
                block = mCursor;
                blockPos = 0;
                blockSize = mBlockSize;
            }
            if (std::endian::native == std::endian::little && blockSize - blockPos >= 8) {
                // Bits loaded past the whole bytes taken are the block's
                // next bytes, which a later load puts back in the same place.
                uint64_t word;
                std::memcpy(&word, block + blockPos, 8);
                bits |= word << bitCount;
                const int32_t taken = (63 - bitCount) >> 3;
                blockPos += taken;
                bitCount += 8 * taken;
            } else {
                bits |= uint64_t(block[blockPos++]) << bitCount;
                bitCount += 8;
            }
        }
        if (result != Result::kOk)
            break;
        const int32_t code = int32_t(bits & uint64_t(codeMask));
        bits >>= codeSize;
        bitCount -= codeSize;

        const int32_t room = int32_t(end - dst);
        int32_t newLength;
        if (code < nextCode && uint32_t(code - clearCode) > 1 && oldLength > 0) {
            newLength = length[code];
            if (newLength <= 16)
                copy16(dst, string[code]);
            else
                copyString(dst, string[code], std::min(newLength, room));
        } else if (code == clearCode) {
            codeSize = mMinCodeSize + 1;
            codeMask = (1 << codeSize) - 1;
            nextCode = endCode + 1;
            oldLength = 0;
            continue;
        } else if (code == endCode) {
            result = Result::kStructError;
            break;
        } else if (oldLength == 0) {
            // Right after a clear only a colour makes sense: older entries
            // are stale.
            if (code > clearCode) {
                result = Result::kDecodingError;
                break;
            }
            *dst = mRoots[code];
            oldString = dst++;
            oldLength = 1;
            continue;
        } else if (code == nextCode) {
            // The previous string followed by its own first pixel.
            newLength = oldLength + 1;
            copyString(dst, oldString, std::min(oldLength, room));
            if (oldLength < room)
                dst[oldLength] = dst[0];
        } else {
            result = Result::kDecodingError;
            break;
        }

        // Codes are at most 12 bits wide: entries past 4095 could never be named.
        if (nextCode < kCodeLimit) {
            string[nextCode] = oldString;
            length[nextCode] = oldLength + 1;
            if (nextCode == codeMask && codeSize < kMaxCodeSize) {
                ++codeSize;
                codeMask = (1 << codeSize) - 1;
            }
            ++nextCode;
        }
        oldString = dst;
        oldLength = newLength;
        dst += std::min(newLength, room);
    }

    mCodeSize = codeSize;
    mCodeMask = codeMask;
    mNextCode = nextCode;
    mBitBuffer = bits;
    mBitCount = bitCount;
    mBlockPos = blockPos;
    done = int32_t(dst - out);
    return result;
}

// Bytes a stopped decode may have written: the pixels done and what the
// 16-byte copies put past them. The rows that hold them are the only ones
// that need clearing; the allocator zeroed the rest.
int32_t CGifReader::DirtyRows(int32_t done) const
{
    const int64_t end = std::min<int64_t>(int64_t(done) + kSlack, mPixelsSize);
    return int32_t((end + mLineLength - 1) / mLineLength);
}

void CGifReader::DecodeNonEntrelace()
{
    int32_t done = 0;
    if (!NoError(GetPixels(mPixels, mPixelsSize, done))) {
        // The unfinished row and those below it were never complete: clear
        // what was written of them.
        const int32_t from = done / mLineLength * mLineLength;
        const int32_t to = DirtyRows(done) * mLineLength;
        if (to > from)
            std::memset(mPixels + from, 0, size_t(to - from));
    }
}

int32_t CGifReader::PassRows(int pass) const
{
    const int32_t start = interlace_start[pass];
    const int32_t rate = interlace_rate[pass];
    return start < mImageHeight ? (mImageHeight - start + rate - 1) / rate : 0;
}

// The stored position of each row of an interlaced image: rows of the first
// pass come first, then those of the second, third and fourth.
int32_t CGifReader::StoredRow(int32_t row) const
{
    int32_t before = 0;
    for (int pass = 0; pass < 4; ++pass) {
        const int32_t start = interlace_start[pass];
        const int32_t rate = interlace_rate[pass];
        if (row >= start && (row - start) % rate == 0)
            return before + (row - start) / rate;
        before += PassRows(pass);
    }
    return -1;  // not reached: every row belongs to one pass
}

// The row whose pixels stand at stored position `stored`.
int32_t CGifReader::FinalRow(int32_t stored) const
{
    int32_t before = 0;
    for (int pass = 0; pass < 4; ++pass) {
        const int32_t rows = PassRows(pass);
        if (stored < before + rows)
            return interlace_start[pass] + (stored - before) * interlace_rate[pass];
        before += rows;
    }
    return -1;  // not reached: positions past the image are never asked for
}

// The image is decoded in stored row order straight into the output; the
// decoded rows are then moved to their places, through one spare row, and
// only they: a cut image costs what its data holds.
// Had the data ended early, a row never decoded shows what the row-by-row
// placing leaves there: each decoded row is copied over the rows below it
// that its pass leaves to later ones (8 rows in the first pass, then 4, 2
// and 1), so it holds the copy of the last decoded row that covers it, or
// nothing (zero) when no decoded row does.
void CGifReader::DecodeEntrelace()
{
    int32_t done = 0;
    const bool complete = NoError(GetPixels(mPixels, mPixelsSize, done));
    const int32_t decodedRows = complete ? mImageHeight : done / mLineLength;
    const size_t width = size_t(mLineLength);
    auto rowAt = [&](int32_t row) { return mPixels + size_t(row) * width; };
    auto decoded = [&](int32_t row) { return StoredRow(row) < decodedRows; };

    uint64_t moved[65536 / 64] = {};
    auto mark = [&](int32_t row) { moved[row / 64] |= uint64_t(1) << (row % 64); };
    auto isMoved = [&](int32_t row) { return (moved[row / 64] & (uint64_t(1) << (row % 64))) != 0; };

    // Chains that end on a row whose stored position was never decoded:
    // that row is free, so the chain moves backwards from it.
    for (int32_t stored = 0; stored < decodedRows; ++stored) {
        int32_t row = FinalRow(stored);
        if (row < decodedRows)
            continue;
        for (;;) {
            const int32_t from = StoredRow(row);
            std::memcpy(rowAt(row), rowAt(from), width);
            mark(row);
            if (!decoded(from))
                break;
            row = from;
        }
    }
    // What is left are cycles among the decoded positions.
    for (int32_t first = 0; first < decodedRows; ++first) {
        if (isMoved(first) || !decoded(first))
            continue;
        std::memcpy(mLine, rowAt(first), width);
        int32_t row = first;
        for (;;) {
            mark(row);
            const int32_t from = StoredRow(row);
            if (from == first) {
                std::memcpy(rowAt(row), mLine, width);
                break;
            }
            std::memcpy(rowAt(row), rowAt(from), width);
            row = from;
        }
    }
    if (complete)
        return;

    const int32_t dirtyRows = DirtyRows(done);
    for (int32_t row = 0; row < mImageHeight; ++row) {
        if (decoded(row))
            continue;
        int32_t source = -1;
        for (int pass = 3; pass >= 0 && source < 0; --pass) {
            const int32_t start = interlace_start[pass];
            const int32_t rate = interlace_rate[pass];
            const int32_t covered = start ? start : 8;
            if (row < start)
                continue;
            const int32_t cover = start + (row - start) / rate * rate;
            if (row - cover < covered && decoded(cover))
                source = cover;
        }
        if (source >= 0)
            std::memcpy(rowAt(row), rowAt(source), width);
        else if (row < dirtyRows)
            std::memset(rowAt(row), 0, width);
    }
}
