/*
 * Times clearing the playfield and drawing a masked 32 x 32 sprite, each beside a plain loop or
 * copy as its peer. BenchVideo sets up by hand the frames, strides and sprites that the CVideo
 * methods work on, with the frames in ordinary vectors. Each benchmark that needs one builds its
 * own before its timed loop. Both sprite loops step through the same destinations, so their times
 * can be compared.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "video/CVideo.h"

namespace {

// The video object on plain frames of the real strides, with a 640 x 480
// ground and the full background built from it, and a round 32 x 32 zorp.
class BenchVideo : public CVideo {
public:
    BenchVideo() : frame0(1284 * 721), frame1(644 * 128)
    {
        // The base class gets bare pointers into the vectors, so these must not be resized
        // afterwards.
        mVideoBase[0] = frame0.data();
        mVideoSize[0] = uint32_t(frame0.size());
        mBytesPerRow[0] = 1284;
        mVideoBase[1] = frame1.data();
        mVideoSize[1] = uint32_t(frame1.size());
        mBytesPerRow[1] = 644;
        mMaxSprites = 50;
        mSprites = new SbSprite[50];

        SbSprite& zorp = mSprites[0];
        zorp.mWidth = zorp.mHeight = 32;
        zorp.mImage[0] = new uint8_t[32 * 32];
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Doubled coordinates put the centre between pixels 15 and 16; 28 is thus a radius
                // of 14 pixels. The corner gives 961 + 961 = 1922, above 784, and stays 0, which
                // the mask leaves undrawn. Inside, the 1 added keeps values from 0.
                const int dx = 2 * x - 31, dy = 2 * y - 31;
                zorp.mImage[0][y * 32 + x] = dx * dx + dy * dy < 28 * 28 ? uint8_t(1 + (x ^ y) % 200) : 0;
            }
        SbSprite& fond = mSprites[1];
        fond.mWidth = 640;
        fond.mHeight = 480;
        fond.mImage[0] = new uint8_t[640 * 480];
        for (int i = 0; i < 640 * 480; ++i)
            fond.mImage[0][i] = uint8_t(i * 31 % 251);
        // Sprite 2 is the full background, made from the ground in sprite 1, whose pixels must be
        // filled in before createFullFond.
        mNbSprites = 3;
        mFondIndex = 1;
        mFullFondIndex = 2;
        createFullFond(2, 1);
    }

    const SbSprite& zorp() const { return mSprites[0]; }
    uint8_t* playfield() { return mVideoBase[0]; }

    std::vector<uint8_t> frame0, frame1;
};

void BM_ClearPlayfield(benchmark::State& state)
{
    BenchVideo video;
    for (auto _ : state) {
        video.clearScreen(1);
        benchmark::DoNotOptimize(video.playfield());
        benchmark::ClobberMemory();
    }
    // Counts 1280 bytes a row, not the stride of 1284, to match the peer's 921600.
    state.SetBytesProcessed(state.iterations() * 1280 * 720);
}
BENCHMARK(BM_ClearPlayfield);

// The peer: one plain copy of the same number of bytes.
void BM_Memcpy921600(benchmark::State& state)
{
    std::vector<uint8_t> from(1280 * 720, 7), to(1280 * 720);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 1280 * 720);
}
BENCHMARK(BM_Memcpy921600);

void BM_BlitMask32(benchmark::State& state)
{
    BenchVideo video;
    int32_t x = 0;
    for (auto _ : state) {
        video.blitSpriteMask(x, 300, 0, 0);
        // x stays within 0 to 1248, so the 32 columns end at 1280 at the latest. After 1221 comes
        // 1258 - 1249 = 9.
        x = (x + 37) % 1249;  // aligned and unaligned destinations alike
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BlitMask32);

// The peer: the same blit testing one byte at a time.
void BM_BlitMask32Bytewise(benchmark::State& state)
{
    BenchVideo video;
    const SbSprite& s = video.zorp();
    int32_t x = 0;
    for (auto _ : state) {
        // Row 300 at the playfield's stride, the same place as in BM_BlitMask32.
        uint8_t* dst = video.playfield() + 300 * 1284 + x;
        const uint8_t* src = s.mImage[0];
        for (int j = 0; j < s.mHeight; ++j, dst += 1284, src += s.mWidth)
            for (int i = 0; i < s.mWidth; ++i)
                if (src[i] != 0)
                    dst[i] = src[i];
        x = (x + 37) % 1249;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BlitMask32Bytewise);

}  // namespace
