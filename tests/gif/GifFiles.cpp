/*
 * Builds GIF streams for the tests in two ways. GifWriter and LzwWriter put them together byte by
 * byte, so a test can choose odd lengths, flags and codes, while encodeWithGiflib lets giflib
 * write well-formed pictures from frames. Both take their colours from tableColour, with seed 1
 * for the global table and 2 for local ones, so a test can work out any expected colour itself.
 * decodeWithGiflib reads a stream back through giflib for comparison.
 */
#include "GifFiles.h"

#include <gif_lib.h>

#include <cstring>
#include <stdexcept>

namespace giftest {

// The two codes after the literals are clear and end, so the first free one is clear + 2. With a
// minimum size of 2 these are 4, 5 and 6, written in 3 bits.
LzwWriter::LzwWriter(int minCodeSize)
    : mMinCodeSize(minCodeSize), mCodeSize(minCodeSize + 1), mNextCode((1 << minCodeSize) + 2)
{
}

void LzwWriter::put(int value)
{
    // Codes are packed from the lowest bit up. In 3 bits, 1, 3 and 2 give 1 + 3 * 8 + 2 * 64 =
    // 153, so one byte goes out and one bit waits for the next code.
    mBits |= uint32_t(value) << mBitCount;
    mBitCount += mCodeSize;
    while (mBitCount >= 8) {
        mBytes.push_back(uint8_t(mBits));
        mBits >>= 8;
        mBitCount -= 8;
    }
}

void LzwWriter::code(int value)
{
    put(value);
    // Follows the table a decoder would build: the first code after a start or clear adds no
    // entry, each later one adds one until 4096. The width grows after the code is written, once
    // the last entry of that width is used. From size 2, the second code makes entry 6, the third
    // makes 7, and the fourth is the first in 4 bits.
    if (mHasOld && mNextCode < 4096) {
        if (mNextCode == (1 << mCodeSize) - 1 && mCodeSize < 12)
            ++mCodeSize;
        ++mNextCode;
    }
    mHasOld = true;
}

void LzwWriter::clear()
{
    // The clear code still goes out in the old width, since a decoder narrows only after reading
    // it. Resetting first would put the two out of step.
    put(1 << mMinCodeSize);
    mCodeSize = mMinCodeSize + 1;
    mNextCode = (1 << mMinCodeSize) + 2;
    mHasOld = false;
}

void LzwWriter::end() { put((1 << mMinCodeSize) + 1); }

Bytes LzwWriter::bytes() const
{
    // Works on a copy, so the unfinished byte is padded with zero bits in the result only, and
    // more codes may still be added afterwards.
    Bytes b = mBytes;
    if (mBitCount > 0)
        b.push_back(uint8_t(mBits));
    return b;
}

Bytes subBlocks(const Bytes& data, int blockSize, bool terminator)
{
    Bytes out;
    // blockSize must be 1 to 255, as the length goes into one byte and 0 would not advance. "abcd"
    // in blocks of 4 becomes 4, a, b, c, d, 0; empty data gives just the terminator.
    for (size_t at = 0; at < data.size(); at += size_t(blockSize)) {
        const size_t n = std::min(data.size() - at, size_t(blockSize));
        out.push_back(uint8_t(n));
        out.insert(out.end(), data.begin() + long(at), data.begin() + long(at + n));
    }
    if (terminator)
        out.push_back(0);
    return out;
}

void tableColour(int seed, int i, uint8_t rgb[3])
{
    // The sums wrap at 256. The odd factors give each channel a different value for every i from 0
    // to 255, so no two entries of a table are alike. Entry 1 of seed 1 is 48, 144, 49.
    rgb[0] = uint8_t(i * 37 + seed * 11);
    rgb[1] = uint8_t(i * 91 + seed * 53);
    rgb[2] = uint8_t(i * 13 + seed * 29 + 7);
}

namespace {

int bitsFor(int colours)
{
    // Starts at 1 because the smallest table a GIF can declare has two colours; 4 gives 2, and 5
    // gives 3.
    int bits = 1;
    while ((1 << bits) < colours)
        ++bits;
    return bits;
}

}  // namespace

GifWriter& GifWriter::bytes(const Bytes& b)
{
    out.insert(out.end(), b.begin(), b.end());
    return *this;
}

GifWriter& GifWriter::text(const std::string& s)
{
    out.insert(out.end(), s.begin(), s.end());
    return *this;
}

GifWriter& GifWriter::le16(int v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
    return *this;
}

GifWriter& GifWriter::screen(int width, int height, int colours, uint8_t aspect)
{
    le16(width).le16(height);
    // The low three bits hold the table's bits less one, so 4 colours give 0xF1. They can only
    // declare a power of two, while colourTable writes exactly the count asked for, so the count
    // should be one.
    out.push_back(colours > 0 ? uint8_t(0x80 | 0x70 | (bitsFor(colours) - 1)) : 0x70);
    out.push_back(0);  // background
    out.push_back(aspect);
    if (colours > 0)
        colourTable(colours, 1);
    return *this;
}

GifWriter& GifWriter::colourTable(int colours, int seed)
{
    for (int i = 0; i < colours; ++i) {
        uint8_t rgb[3];
        tableColour(seed, i, rgb);
        out.insert(out.end(), rgb, rgb + 3);
    }
    return *this;
}

GifWriter& GifWriter::graphicControl(int transparentIndex, int blockLength)
{
    // A negative index leaves the transparent bit clear. The loop below cuts this block short or
    // pads it with zeros to blockLength, which lets a test leave the index byte out.
    const uint8_t full[4] = {uint8_t(transparentIndex >= 0 ? 1 : 0), 0, 0, uint8_t(std::max(transparentIndex, 0))};
    out.push_back('!');
    out.push_back(0xF9);
    out.push_back(uint8_t(blockLength));
    for (int i = 0; i < blockLength; ++i)
        out.push_back(i < 4 ? full[i] : 0);
    if (blockLength > 0)
        out.push_back(0);  // an empty first block is its own terminator
    return *this;
}

GifWriter& GifWriter::comment(const std::string& s)
{
    out.push_back('!');
    out.push_back(0xFE);
    return bytes(subBlocks(Bytes(s.begin(), s.end()), 4));
}

GifWriter& GifWriter::image(int width, int height, bool interlaced, int localColours, int minCodeSize, int left,
                            int top)
{
    // Stops after the minimum code size: the caller appends the sub-blocks itself, so it can pair
    // any data with any declared size.
    out.push_back(',');
    le16(left).le16(top).le16(width).le16(height);
    uint8_t flags = interlaced ? 0x40 : 0;
    if (localColours > 0)
        flags |= uint8_t(0x80 | (bitsFor(localColours) - 1));
    out.push_back(flags);
    if (localColours > 0)
        colourTable(localColours, 2);
    out.push_back(uint8_t(minCodeSize));
    return *this;
}

GifWriter& GifWriter::trailer()
{
    out.push_back(';');
    return *this;
}

namespace {

ColorMapObject* makeMap(int colours, int seed)
{
    // giflib wants a power of two here. The caller owns the map and frees it with
    // GifFreeMapObject.
    ColorMapObject* map = GifMakeMapObject(colours, nullptr);
    for (int i = 0; i < colours; ++i) {
        uint8_t rgb[3];
        tableColour(seed, i, rgb);
        map->Colors[i] = GifColorType{rgb[0], rgb[1], rgb[2]};
    }
    return map;
}

int writeToVector(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    // giflib takes any other count as a failed write.
    return length;
}

// Borrows the bytes and remembers how far giflib has read, so both must outlive the open file.
struct Reader {
    const Bytes* data;
    size_t at;
};

int readFromVector(GifFileType* gif, GifByteType* data, int length)
{
    auto* reader = static_cast<Reader*>(gif->UserData);
    // Near the end this gives fewer bytes than asked for, and giflib sees the short count as the
    // end of the data.
    const size_t n = std::min(size_t(length), reader->data->size() - reader->at);
    std::memcpy(data, reader->data->data() + reader->at, n);
    reader->at += n;
    return int(n);
}

}  // namespace

Bytes encodeWithGiflib(const std::vector<Frame>& frames, int globalColours, int screenWidth, int screenHeight)
{
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, writeToVector, &error);
    if (!gif)
        throw std::runtime_error("EGifOpen failed");
    // Must come before the screen descriptor, since giflib writes the signature together with it.
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = globalColours > 0 ? makeMap(globalColours, 1) : nullptr;
    // A size of 0 means that of the first frame, so the list must not be empty then.
    const int sw = screenWidth ? screenWidth : frames.front().width;
    const int sh = screenHeight ? screenHeight : frames.front().height;
    bool ok = EGifPutScreenDesc(gif, sw, sh, 8, 0, global) == GIF_OK;
    for (const Frame& frame : frames) {
        if (frame.transparent >= 0) {
            const GifByteType gce[4] = {1, 0, 0, GifByteType(frame.transparent)};
            ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce) == GIF_OK;
        }
        ColorMapObject* local = frame.localColours > 0 ? makeMap(frame.localColours, 2) : nullptr;
        ok = ok && EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced,
                                    local) == GIF_OK;
        // giflib takes the rows in the order they are stored.
        std::vector<int> order;
        if (frame.interlaced) {
            // Interlaced rows are stored in four passes. A height of 10 gives 0, 8, then 4, then
            // 2, 6, then 1, 3, 5, 7, 9.
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int row = start[pass]; row < frame.height; row += step[pass])
                    order.push_back(row);
        } else {
            for (int row = 0; row < frame.height; ++row)
                order.push_back(row);
        }
        std::vector<GifPixelType> line(size_t(frame.width));
        for (int row : order) {
            std::memcpy(line.data(), frame.pixels.data() + size_t(row) * size_t(frame.width), line.size());
            ok = ok && EGifPutLine(gif, line.data(), frame.width) == GIF_OK;
        }
        if (local)
            GifFreeMapObject(local);
    }
    if (global)
        GifFreeMapObject(global);
    // The close stands first in the condition so that it runs even after an earlier failure; with
    // the operands swapped, the file would stay open then.
    if (EGifCloseFile(gif, &error) != GIF_OK || !ok)
        throw std::runtime_error("giflib could not write the picture");
    return out;
}

std::vector<uint8_t> decodeWithGiflib(const Bytes& file, int& width, int& height)
{
    Reader reader{&file, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, readFromVector, &error);
    if (!gif)
        return {};
    std::vector<uint8_t> pixels;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        const SavedImage& image = gif->SavedImages[0];
        width = image.ImageDesc.Width;
        height = image.ImageDesc.Height;
        // The pixels are copied out before the close below, which frees giflib's images. On a
        // failure the result is empty and width and height keep the caller's values.
        pixels.assign(image.RasterBits, image.RasterBits + size_t(width) * size_t(height));
    }
    DGifCloseFile(gif, &error);
    return pixels;
}

}  // namespace giftest
