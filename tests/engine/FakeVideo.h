#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "video/CVideo.h"
#include "video/SpriteTable.h"

// A video object without a window: both frames live in plain memory and the
// sprite table holds small synthetic pictures of the real sizes, each one
// filled with its own colour, so a test can tell which sprite covers a pixel.
class FakeVideo : public CVideo {
public:
    static constexpr uint32_t kPlayfieldStride = 1280 + 32;  // wider than the field, as bitmaps may be
    static constexpr uint8_t kGround = 1;

    static constexpr uint8_t colour(uint32_t sprite) { return static_cast<uint8_t>(40 + sprite); }

    FakeVideo() : mPlayfield(kPlayfieldStride * 720, 0), mPanel(640 * 128, 0)
    {
        mVideoBase[0] = mPlayfield.data();
        mVideoSize[0] = static_cast<uint32_t>(mPlayfield.size());
        mBytesPerRow[0] = kPlayfieldStride;
        mVideoBase[1] = mPanel.data();
        mVideoSize[1] = static_cast<uint32_t>(mPanel.size());
        mBytesPerRow[1] = 640;

        mMaxSprites = 50;
        mSprites = new SbSprite[50];
        for (uint32_t i = 0; i < kNbSheetSprites; i++)
            fill(i, kSpriteCellSize * kSheetCells[i].w, kSpriteCellSize * kSheetCells[i].h, colour(i));
        fill(37, 640, 480, kGround);
        fill(38, 1280, 720, kGround);
        mSprites[38].mImage[1] = mSprites[38].mImage[0];
        mFondIndex = 37;
        mFullFondIndex = 38;
        mNbSprites = 39;
    }

    uint8_t pixel(int32_t x, int32_t y) const { return mPlayfield[size_t(y) * kPlayfieldStride + x]; }
    uint8_t panelPixel(int32_t x, int32_t y) const { return mPanel[size_t(y) * 640 + x]; }
    uint8_t fondPixel(int32_t x, int32_t y) const { return mSprites[38].mImage[0][size_t(y) * 1280 + x]; }
    // True when the 32 x 32 square at (x, y) of the playfield shows the sprite everywhere.
    bool shows(int32_t x, int32_t y, uint32_t sprite, int32_t size = 32) const
    {
        const uint8_t c = colour(sprite);
        return pixel(x, y) == c && pixel(x + size - 1, y) == c && pixel(x, y + size - 1) == c &&
               pixel(x + size - 1, y + size - 1) == c;
    }
    bool panelShows(int32_t x, int32_t y, uint32_t sprite) const
    {
        return panelPixel(x, y) == colour(sprite) && panelPixel(x + 63, y + 63) == colour(sprite);
    }
    // Beyond column 1279 the frame must stay untouched.
    bool marginClean() const
    {
        for (uint32_t y = 0; y < 720; y++)
            for (uint32_t x = 1280; x < kPlayfieldStride; x++)
                if (mPlayfield[y * kPlayfieldStride + x] != 0)
                    return false;
        return true;
    }

    uint32_t scrollX() const { return mScrollX; }
    uint32_t scrollY() const { return mScrollY; }
    uint16_t scoreZorps() const { return mScoreZorp; }
    uint16_t scoreShots() const { return mScoreShoot; }

private:
    void fill(uint32_t i, int32_t w, int32_t h, uint8_t value)
    {
        mSprites[i].mWidth = w;
        mSprites[i].mHeight = h;
        mSprites[i].mImage[0] = new uint8_t[size_t(w) * h];
        std::memset(mSprites[i].mImage[0], value, size_t(w) * h);
    }

    std::vector<uint8_t> mPlayfield;
    std::vector<uint8_t> mPanel;
};
