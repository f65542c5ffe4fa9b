#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/Directory.h"
#include "platform/files/Entry.h"
#include "video/CVideo.h"

// The video object on plain memory: frames of any stride, sprites set by
// hand, and an image folder chosen by the test.
class TestVideo : public CVideo {
public:
    using CVideo::CVideo;
    using CVideo::createFullFond;
    using CVideo::createScoreObjects;
    using CVideo::extractSprite;
    using CVideo::initBeside;
    using CVideo::loadSprite;
    using CVideo::mBytesPerRow;
    using CVideo::mFondIndex;
    using CVideo::mFullFondIndex;
    using CVideo::mKeyColor;
    using CVideo::mMaxSprites;
    using CVideo::mNbSprites;
    using CVideo::mPalette;
    using CVideo::mScoreShoot;
    using CVideo::mScoreZorp;
    using CVideo::mScrollX;
    using CVideo::mScrollY;
    using CVideo::mSprites;
    using CVideo::mVideoBase;
    using CVideo::mVideoSize;

    // Two frames of the given strides and heights, filled with `fill`.
    void setFrames(uint32_t stride0, uint32_t rows0, uint32_t stride1, uint32_t rows1, uint8_t fill = 0)
    {
        frames[0].assign(size_t(stride0) * rows0, fill);
        frames[1].assign(size_t(stride1) * rows1, fill);
        for (int s = 0; s < 2; ++s) {
            mVideoBase[s] = frames[s].data();
            mVideoSize[s] = static_cast<uint32_t>(frames[s].size());
        }
        mBytesPerRow[0] = stride0;
        mBytesPerRow[1] = stride1;
        mDrawn.IncludeEverything();
        mChanged.IncludeEverything();
    }

    // An empty table of 50 sprites, as the loader makes it.
    void newTable()
    {
        mMaxSprites = 50;
        mSprites = new SbSprite[50];
        mNbSprites = 0;
    }

    // Appends a sprite with the given pixels (row after row); returns its index.
    uint32_t addSprite(int32_t width, int32_t height, const std::vector<uint8_t>& pixels)
    {
        SbSprite& s = mSprites[mNbSprites];
        s.mWidth = width;
        s.mHeight = height;
        s.mImage[0] = new uint8_t[pixels.size()];
        std::copy(pixels.begin(), pixels.end(), s.mImage[0]);
        return mNbSprites++;
    }

    // A 640 x 480 background whose pixel (x, y) is pattern(x, y), and the full
    // background built from it, as the loader leaves them.
    template <typename Pattern>
    void addBackgrounds(Pattern pattern)
    {
        std::vector<uint8_t> fond(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                fond[y * 640 + x] = pattern(x, y);
        mFondIndex = addSprite(640, 480, fond);
        mFullFondIndex = mNbSprites++;
        createFullFond(mFullFondIndex, mFondIndex);
    }

    bool openImageFolder(const std::string& path)
    {
        platform::Entry entry;
        return entry.SetTo(path) == platform::kOk && mImgDir.SetTo(entry) == platform::kOk;
    }

    uint8_t& at(uint32_t screen, uint32_t x, uint32_t y) { return mVideoBase[screen][size_t(y) * mBytesPerRow[screen] + x]; }
    const SbSprite& sprite(uint32_t i) const { return mSprites[i]; }
    CScreen* screen() const { return mScreen; }

    std::vector<uint8_t> frames[2];
};
