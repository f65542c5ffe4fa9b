#pragma once
// Builders of GIF streams for the decoder's tests: hand-made byte by byte,
// or written and read back by giflib.
#include <cstdint>
#include <string>
#include <vector>

namespace giftest {

using Bytes = std::vector<uint8_t>;

// Packs LZW codes least significant bit first, widening the code the way the
// format does: after the entry 2^k - 1 is added, codes take k + 1 bits.
class LzwWriter {
public:
    explicit LzwWriter(int minCodeSize);
    void code(int value);  // a colour or an entry
    void clear();
    void end();
    int nextCode() const { return mNextCode; }
    int codeSize() const { return mCodeSize; }
    Bytes bytes() const;   // the packed bits, last byte padded with zeros

private:
    void put(int value);
    int mMinCodeSize;
    int mCodeSize;
    int mNextCode;
    bool mHasOld = false;
    Bytes mBytes;
    uint32_t mBits = 0;
    int mBitCount = 0;
};

// Splits `data` into sub-blocks of at most `blockSize` bytes, plus the terminator.
Bytes subBlocks(const Bytes& data, int blockSize = 255, bool terminator = true);

// Raw writer of the blocks of a stream.
struct GifWriter {
    Bytes out;
    GifWriter& bytes(const Bytes& b);
    GifWriter& text(const std::string& s);
    GifWriter& le16(int v);
    // Logical screen descriptor with an optional global table of `colours`
    // entries (a power of two, 2 to 256) coloured by `colourOf`.
    GifWriter& screen(int width, int height, int colours, uint8_t aspect = 0);
    GifWriter& colourTable(int colours, int seed);
    GifWriter& graphicControl(int transparentIndex, int blockLength = 4);
    GifWriter& comment(const std::string& s);
    // Image descriptor, local table when localColours > 0, min code size.
    GifWriter& image(int width, int height, bool interlaced, int localColours, int minCodeSize, int left = 0,
                     int top = 0);
    GifWriter& trailer();
};

// Colour `i` of the table made with `seed`.
void tableColour(int seed, int i, uint8_t rgb[3]);

// A picture handed to giflib's encoder.
struct Frame {
    int width = 1;
    int height = 1;
    std::vector<uint8_t> pixels;  // colour indices, row after row
    int localColours = 0;         // > 0: a local table of that many colours
    bool interlaced = false;
    int transparent = -1;         // >= 0: a graphic control extension with that index
    int left = 0;
    int top = 0;
};

// Writes the frames with giflib (global table of `globalColours`, 0 for none).
Bytes encodeWithGiflib(const std::vector<Frame>& frames, int globalColours, int screenWidth = 0,
                       int screenHeight = 0);

// The first image's colour indices as giflib decodes them; empty on failure.
std::vector<uint8_t> decodeWithGiflib(const Bytes& file, int& width, int& height);

}  // namespace giftest
