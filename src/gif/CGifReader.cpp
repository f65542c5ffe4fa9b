#include "gif/CGifReader.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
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

}  // namespace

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
      mOldCode(-1),
      mBitBuffer(0),
      mBitCount(0),
      mNextCode(0),
      mPrefix(new int32_t[kTableSize]),
      mSuffix(new int32_t[kTableSize]),
      mLength(new int32_t[kTableSize]),
      mRun(new bool[kTableSize]),
      mStack(new int32_t[kTableSize]),
      mStackTop(0),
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
    delete[] mPrefix;
    delete[] mSuffix;
    delete[] mLength;
    delete[] mRun;
    delete[] mStack;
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
    if (count > INT32_MAX)
        return false;
    mPixels = new (std::nothrow) unsigned char[count];
    if (!mPixels)
        return false;
    mPixelsSize = int32_t(count);
    mLineLength = mImageWidth;
    if (mInterlaced) {
        mLine = new (std::nothrow) unsigned char[mLineLength];
        if (!mLine) {
            delete[] mPixels;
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
    n = std::clamp(n, 0, mDataLength - mOffset);
    *out = mData + mOffset;
    mOffset += n;
    return n;
}

bool CGifReader::Take(int32_t n) { return Read(&mCursor, n) == n; }

int32_t CGifReader::OpenScreen()
{
    if (mScreenRead)
        return kOk;

    // The leading "G" may be missing.
    unsigned char signature[5];
    if (!Take(1))
        return kEndOfData;
    if (mCursor[0] == 'G' && !Take(1))
        return kEndOfData;
    signature[0] = mCursor[0];
    if (!Take(4))
        return kEndOfData;
    std::memcpy(signature + 1, mCursor, 4);
    if (std::memcmp(signature, "IF87a", 5) != 0 && std::memcmp(signature, "IF89a", 5) != 0)
        return kNotGif;

    if (!Take(7))
        return kEndOfData;
    const unsigned char flags = mCursor[4];
    if (mCursor[6] != 0)
        return kStructError;

    if (flags & 0x80) {
        mHasGlobalCmap = true;
        mGlobalCount = int16_t(2 << (flags & 7));
        mGlobalCmap = new platform::rgb_color[256];
        if (const int32_t result = LoadColormap(mGlobalCmap, mGlobalCount))
            return result;
    } else {
        mGlobalCount = 0;
    }
    mScreenRead = true;
    return kOk;
}

int32_t CGifReader::OpenImage()
{
    if (!Take(1))
        return kEndOfData;
    while (mCursor[0] == '!') {
        if (const int32_t result = SautExtension())
            return result;
        if (!Take(1))
            return kEndOfData;
    }
    if (mCursor[0] == ';')
        return kEndOfFile;
    if (mCursor[0] != ',')
        return kStructError;

    if (!Take(9))
        return kEndOfData;
    mImageWidth = readLe16(mCursor + 4);
    mImageHeight = readLe16(mCursor + 6);
    const unsigned char flags = mCursor[8];
    mInterlaced = (flags & 0x40) != 0;

    if (flags & 0x80) {
        mHasLocalCmap = true;
        mLocalCount = int16_t(2 << (flags & 7));
        if (!mLocalCmap)
            mLocalCmap = new platform::rgb_color[256];
        if (const int32_t result = LoadColormap(mLocalCmap, mLocalCount))
            return result;
    } else {
        mLocalCount = 0;
    }

    if (!Take(1))
        return kEndOfData;
    // Wider roots would not fit the tables nor index the 256-entry colour map.
    mMinCodeSize = mCursor[0];
    if (mMinCodeSize < 2 || mMinCodeSize > 8)
        return kDecodingError;
    StartLzw();
    return kOk;
}

int32_t CGifReader::LoadColormap(platform::rgb_color* map, int32_t count)
{
    if (!Take(3 * count))
        return kEndOfData;
    for (int32_t i = 0; i < count; ++i) {
        map[i].red = mCursor[3 * i];
        map[i].green = mCursor[3 * i + 1];
        map[i].blue = mCursor[3 * i + 2];
    }
    return kOk;
}

int32_t CGifReader::SautExtension()
{
    if (!Take(1))
        return kEndOfData;
    const unsigned char label = mCursor[0];
    if (ReadDataBlock())
        return kStructError;
    // A graphic control block too short to hold the index declares nothing.
    if (label == 0xF9 && mBlockSize >= 4 && (mCursor[0] & 1)) {
        mHasTransparent = true;
        mTransparentIndex = mCursor[3];
    }
    while (mBlockSize > 0) {
        if (ReadDataBlock())
            return kStructError;
    }
    return kOk;
}

int32_t CGifReader::ReadDataBlock()
{
    if (!Take(1))
        return kEndOfData;
    mBlockSize = mCursor[0];
    if (!Take(mBlockSize))
        return kEndOfData;
    mBlockPos = 0;
    return kOk;
}

void CGifReader::CalcCmap()
{
    mActiveCmap = mHasLocalCmap ? mLocalCmap : mGlobalCmap;
    const int32_t count = mHasLocalCmap ? mLocalCount : mGlobalCount;

    // Indices the table does not cover keep a fixed value: themselves in raw
    // mode, black in screen mode.
    for (int32_t i = 0; i < 256; ++i)
        mCmap[i] = mRawIndices ? uint8_t(i) : 0;
    if (mActiveCmap) {
        const platform::ColorMap& screen = platform::ColorMap::screen();
        for (int32_t i = 0; i < count; ++i)
            mCmap[i] = mRawIndices ? uint8_t(i) : screen.indexForColor(mActiveCmap[i]);
    }
    if (mHasTransparent)
        mCmap[mTransparentIndex] = platform::kTransparent8Bit;
}

int32_t CGifReader::NoError(int32_t code)
{
    if (code == kOk)
        return 1;
    if (code == kEndOfData)
        return 0;
    const char* message;
    switch (code) {
    case kNotGif: message = "Not a GIF"; break;
    case kStructError: message = "GIF Struct Error"; break;
    case kEndOfFile: message = "GIF End Of File"; break;
    case kStackOverflow: message = "GIF Stack Overflow"; break;
    case kDecodingError: message = "GIF Decoding Error"; break;
    default: message = "GIF Unknown Error"; break;
    }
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
        mPrefix[i] = -1;
        mSuffix[i] = i;
        mLength[i] = 1;
        mRun[i] = true;
    }
    mStackTop = 0;
    mOldCode = -1;
    mNextCode = mEndCode + 1;
}

// Fills `count` pixels at `out`, already translated through mCmap; `done`
// tells how many were written when the data fails. Strings go straight to
// the output; only the tail of one that runs past `count` waits on mStack
// for the next call. Every code read is below mNextCode (or equal to it,
// with a previous code), so every entry's prefix is an older entry: chains
// end, and a string is never longer than the table.
int32_t CGifReader::GetPixels(unsigned char* out, int32_t count, int32_t& done)
{
    unsigned char* dst = out;
    unsigned char* const end = out + count;
    const unsigned char* const cmap = mCmap;
    while (mStackTop > 0 && dst < end)
        *dst++ = cmap[mStack[--mStackTop]];

    // The bit reader lives in locals: stores through dst may alias members.
    uint64_t bits = mBitBuffer;
    int32_t bitCount = mBitCount;
    const unsigned char* block = mCursor;
    int32_t blockPos = mBlockPos;
    int32_t blockSize = mBlockSize;
    int32_t result = kOk;

    while (dst < end) {
        const int32_t codeSize = mCodeSize;
        // A new sub-block is read only when the code needs its bits, so the
        // offset in messages is where the reading really stands.
        while (bitCount < codeSize) {
            if (blockPos >= blockSize) {
                if (ReadDataBlock()) {
                    result = kEndOfData;
                    break;
                }
                if (mBlockSize == 0) {
                    result = kStructError;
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
        if (result != kOk)
            break;
        const int32_t code = int32_t(bits & uint64_t(mCodeMask));
        bits >>= codeSize;
        bitCount -= codeSize;

        if (code == mClearCode) {
            mCodeSize = mMinCodeSize + 1;
            mCodeMask = (1 << mCodeSize) - 1;
            mOldCode = -1;
            mNextCode = mEndCode + 1;
            continue;
        }
        if (code == mEndCode) {
            result = kStructError;
            break;
        }
        if (mOldCode < 0) {
            // Right after a clear only a colour makes sense: older entries
            // are stale.
            if (code >= mNextCode) {
                result = kDecodingError;
                break;
            }
            mOldCode = code;
            *dst++ = cmap[code];
            continue;
        }

        const int32_t room = int32_t(end - dst);
        int32_t first;
        if (code < mNextCode) {
            const int32_t length = mLength[code];
            if (length <= room) {
                first = WriteString(code, dst, length);
                dst += length;
            } else {
                first = PushString(code);
            }
        } else if (code == mNextCode) {
            // The previous string followed by its own first colour.
            const int32_t length = mLength[mOldCode] + 1;
            if (length <= room) {
                first = WriteString(mOldCode, dst, length - 1);
                dst[length - 1] = cmap[first];
                dst += length;
            } else {
                const int32_t top = mStackTop;
                PushPixel(-1);
                first = PushString(mOldCode);
                mStack[top] = first;
            }
        } else {
            result = kDecodingError;
            break;
        }
        AddString(mOldCode, first);
        mOldCode = code;
        while (mStackTop > 0 && dst < end)
            *dst++ = cmap[mStack[--mStackTop]];
    }

    mBitBuffer = bits;
    mBitCount = bitCount;
    mBlockPos = blockPos;
    done = int32_t(dst - out);
    return result;
}

// Writes the string of `code`, `length` pixels, at `out`; returns its first colour.
int32_t CGifReader::WriteString(int32_t code, unsigned char* out, int32_t length) const
{
    const int32_t* const prefix = mPrefix;
    const int32_t* const suffix = mSuffix;
    const unsigned char* const cmap = mCmap;
    if (mRun[code]) {
        const int32_t colour = suffix[code];
        std::memset(out, cmap[colour], size_t(length));
        return colour;
    }
    unsigned char* p = out + length;
    int32_t colour;
    do {
        colour = suffix[code];
        *--p = cmap[colour];
        code = prefix[code];
    } while (p > out);
    return colour;
}

void CGifReader::PushPixel(int32_t value) { mStack[mStackTop++] = value; }

int32_t CGifReader::PushString(int32_t code)
{
    int32_t colour;
    do {
        colour = mSuffix[code];
        PushPixel(colour);
        code = mPrefix[code];
    } while (code >= 0);
    return colour;
}

void CGifReader::AddString(int32_t prefix, int32_t suffix)
{
    const int32_t entry = mNextCode;
    if (entry >= kCodeLimit)
        return;
    mPrefix[entry] = prefix;
    mSuffix[entry] = suffix;
    mLength[entry] = mLength[prefix] + 1;
    mRun[entry] = mRun[prefix] && mSuffix[prefix] == suffix;
    if (entry == mCodeMask && mCodeSize < kMaxCodeSize) {
        ++mCodeSize;
        mCodeMask = (1 << mCodeSize) - 1;
    }
    mNextCode = entry + 1;
}

void CGifReader::DecodeNonEntrelace()
{
    int32_t done = 0;
    if (!NoError(GetPixels(mPixels, mPixelsSize, done))) {
        // The unfinished row and those below it were never complete: clear them.
        const int32_t from = done / mLineLength * mLineLength;
        std::memset(mPixels + from, 0, size_t(mPixelsSize - from));
    }
}

void CGifReader::DecodeEntrelace()
{
    for (int pass = 0; pass < 4; ++pass) {
        const int32_t copies = interlace_start[pass] ? interlace_start[pass] : 8;
        for (int32_t row = interlace_start[pass]; row < mImageHeight; row += interlace_rate[pass]) {
            int32_t done = 0;
            if (!NoError(GetPixels(mLine, mLineLength, done))) {
                // Once the first pass is through every row holds a copy;
                // before that, the rows from here down were never written.
                if (pass == 0)
                    std::memset(mPixels + size_t(row) * mLineLength, 0,
                                size_t(mImageHeight - row) * mLineLength);
                return;
            }
            const int32_t last = std::min(row + copies, mImageHeight);
            for (int32_t copy = row; copy < last; ++copy)
                std::memcpy(mPixels + size_t(copy) * mLineLength, mLine, size_t(mLineLength));
        }
    }
}
