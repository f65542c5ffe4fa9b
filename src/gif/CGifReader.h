#pragma once
#include <cstdint>
#include <cstdlib>

#include "platform/picture/ColorMap.h"

// Decodes the first image of a GIF stream (87a or 89a) held in memory into
// 8-bit pixels, one byte per pixel, rows top to bottom with no gap.
//
// Two modes, chosen per call by `palette`:
//   null      screen mode: pixels are indices of the screen's colour map;
//   non-null  raw mode: pixels are the file's own colour indices, and the
//             global colour table is copied into `palette` (768 bytes).
// In both modes the transparent index of a graphic control extension comes
// out as platform::kTransparent8Bit (255).
//
// One reader decodes one stream; use a fresh reader for every file.
class CGifReader {
public:
    CGifReader();
    ~CGifReader();
    CGifReader(const CGifReader&) = delete;
    CGifReader& operator=(const CGifReader&) = delete;

    // On success `pixels` receives a malloc'ed buffer of `size` bytes (width
    // x height) that the caller owns and releases with std::free. Damaged
    // image data still succeeds (rows not reached are zero); a bad header, a
    // stream cut before the image data or an image above the pixel limit
    // fail. Rows the data never reached cost no memory: the buffer comes
    // zeroed from the allocator and they are never touched.
    bool decoder(const unsigned char* data, int32_t length, unsigned char*& pixels, int32_t& size,
                 unsigned char* palette);
    // For a std::unique_ptr that owns the decoded pixels.
    struct FreePixels {
        void operator()(unsigned char* pixels) const { std::free(pixels); }
    };

    // The most pixels any reader accepts; larger images are refused the way
    // an allocation failure is (false, no message). Safe from any thread.
    static constexpr int64_t kDefaultPixelLimit = int64_t(1) << 26;
    static void setPixelLimit(int64_t pixels);
    static int64_t pixelLimit();

    // Result codes of the steps.
    enum class Result : int32_t {
        kOk = 0,
        kEndOfData = 2,  // the input ended: silent
        kNotGif = 4,
        kStructError = 8,
        kEndOfFile = 16,
        kStackOverflow = 32,
        kDecodingError = 64,
    };
    // The message printed for a code; null for the two that print nothing.
    static const char* resultText(Result code);

    // Entries of the string table.
    static constexpr int32_t kTableSize = 4200;
    // Bytes past the last pixel of the buffers strings are copied into, so
    // that short strings move as one 16-byte block.
    static constexpr int32_t kSlack = 16;

protected:
    int32_t Read(const unsigned char** out, int32_t n);
    bool Take(int32_t n);
    Result OpenScreen();
    Result OpenImage();
    Result LoadColormap(platform::rgb_color* map, int32_t count);
    Result SautExtension();
    Result ReadDataBlock();
    void CalcCmap();
    int32_t NoError(Result code);

    // LZW decoding.
    void StartLzw();
    Result GetPixels(unsigned char* out, int32_t count, int32_t& done);
    int32_t StoredRow(int32_t row) const;
    int32_t FinalRow(int32_t stored) const;
    int32_t PassRows(int pass) const;
    int32_t DirtyRows(int32_t done) const;
    void DecodeEntrelace();
    void DecodeNonEntrelace();

    const unsigned char* mData;
    unsigned char* mPixels;
    int32_t mDataLength;
    int32_t mPixelsSize;
    int32_t mOffset;
    unsigned char* mCmap;
    const unsigned char* mCursor;
    // One row: the spare row through which an interlaced image's rows move
    // to their places.
    unsigned char* mLine;
    int32_t mLineLength;
    int32_t mBlockSize;
    int32_t mBlockPos;

    int32_t mMinCodeSize;
    int32_t mClearCode;
    int32_t mEndCode;
    int32_t mCodeSize;
    int32_t mCodeMask;
    uint64_t mBitBuffer;
    int32_t mBitCount;
    int32_t mNextCode;
    // The string table: for each entry, where its string already stands
    // (earlier in the output, or in mRoots for a single colour) and its
    // length. Strings are copied from there, never rebuilt pixel by pixel.
    const unsigned char** mString;
    int32_t* mLength;
    // The translated colours, each a one-pixel string, with room for the
    // 16-byte copies that move short strings.
    unsigned char* mRoots;

    int32_t mImageWidth;
    int32_t mImageHeight;
    platform::rgb_color* mGlobalCmap;
    platform::rgb_color* mLocalCmap;
    platform::rgb_color* mActiveCmap;
    int16_t mGlobalCount;
    int16_t mLocalCount;
    bool mInterlaced;
    uint8_t mTransparentIndex;
    bool mHasGlobalCmap;
    bool mHasLocalCmap;
    bool mHasTransparent;
    bool mScreenRead;
    bool mRawIndices;
};
