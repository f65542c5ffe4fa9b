#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "gif/CGifReader.h"
#include "platform/files/Directory.h"
#include "platform/files/Entry.h"
#include "video/CScreen.h"
#include "video/SbSprite.h"

namespace platform {
class Bitmap;
class View;
}  // namespace platform

// The software renderer: two 8-bit frames (0 the 1280 x 720 playfield, 1 the
// 640 x 128 panel) drawn straight into the screen's frame memory, the sprite
// table cut from the GIF sheets, and the prebuilt full playfield background.
// All drawing runs on the engine thread; init and the destructor on the
// application thread while no engine thread runs.
class CVideo {
public:
    static constexpr uint32_t kPlayfieldWidth = 1280;
    static constexpr uint32_t kPlayfieldHeight = 720;
    static constexpr uint32_t kPanelWidth = 640;
    static constexpr uint32_t kPanelHeight = 128;
    static constexpr uint32_t kSheetWidth = 640;
    static constexpr uint32_t kSheetPixels = 640 * 480;
    // Where the panel picture leaves room for the two numbers (zorps left, shots).
    static constexpr int32_t kScoreWidth = 96;
    static constexpr int32_t kScoreHeight = 32;
    static constexpr int32_t kScoreBoxX = 432;
    static constexpr int32_t kScoreBoxY[2] = {16, 80};
    static constexpr uint8_t kScorePaper = 6;  // dark green (0, 51, 0)
    static constexpr uint8_t kScoreInk = 30;   // bright green (0, 255, 0)

    // The window is opened by `openScreen` once the pictures have loaded.
    explicit CVideo(CScreenOpener openScreen = nullptr);
    virtual ~CVideo();
    CVideo(const CVideo&) = delete;
    CVideo& operator=(const CVideo&) = delete;

    bool init();
    // Whether the second sheet loaded, so image slot 1 of every sheet sprite is set.
    bool hasSecondSet() const { return mHasSecondSet; }

    // Scrolls the playfield view so that playfield pixel (x, y) is at its top-left.
    void setScroll(uint32_t x, uint32_t y);
    // Shows the screens whose bits are set (1 playfield, 2 panel); of the
    // playfield, only what changed since it was last shown.
    void redraw(uint32_t screens);
    // Bit 1 restores the playfield from the full background, as far as the
    // view shows it; bit 2 clears the panel to 0.
    void clearScreen(uint32_t screens);

    // Callers keep the whole sprite inside the target frame; nothing is
    // clipped. On the playfield, a sprite the view shows none of is not drawn.
    void blitSpriteNoMask(int32_t x, int32_t y, uint32_t sprite, uint32_t screen);
    void blitSpriteMask(int32_t x, int32_t y, uint32_t sprite, uint32_t screen);
    // Stamps the sprite's visible pixels into the full background for good.
    void blitSpriteFond(int32_t x, int32_t y, uint32_t sprite);
    // The full background as the ground alone again, without what was stamped
    // into it; only while no engine thread draws.
    void resetFullFond();
    // The full background the playfield is restored from, 1280 x 720 pixels.
    const uint8_t* fullFond() const;

    // A digest of the full playfield background, the stamped corpses included.
    uint64_t playfieldHash() const;

    // Draws `text` (capitals and digits) big on a plate in the middle of the
    // playfield's view, in the score's colours, over what the frame shows; the
    // next frame's restore takes it away.
    void drawBanner(const char* text);
    // Darkens everything the playfield frame shows.
    void dimPlayfield();

    void setScore(uint16_t zorps, uint16_t shots);
    // Renders the last setScore numbers into the panel's two score boxes.
    void drawScore();

protected:
    // Everything init does once the executable's file is known.
    bool initBeside(const platform::Entry& executable);
    bool loadSprite(const char* sheet, const char* secondSheet, const char* background);
    // Appends the sprite in cells (x, y, w, h) of the picture; false when it
    // lies outside the picture, the table is full or memory runs out.
    bool extractSprite(uint8_t** images, int32_t* sizes, int32_t x, int32_t y, int32_t w, int32_t h);
    bool createFullFond(int32_t full, int32_t fond);
    // Creates the 96 x 32 score bitmap and its view.
    bool createScoreObjects();

    SbSprite* mSprites;
    uint32_t mNbSprites;
    int32_t mMaxSprites;

    CScreenOpener mOpenScreen;
    CScreen* mScreen;
    uint8_t* mVideoBase[2];
    uint32_t mVideoSize[2];
    uint32_t mBytesPerRow[2];
    uint32_t mScrollX;
    uint32_t mScrollY;
    uint32_t mFondIndex;
    uint32_t mFullFondIndex;
    platform::Directory mImgDir;
    uint8_t mPalette[768];
    uint8_t mKeyColor;
    // The second sheet's own colours and key, for image slot 1.
    uint8_t mSecondPalette[768];
    uint8_t mSecondKeyColor;
    bool mHasSecondSet;
    // Where sprites went since the playfield was last restored, and what
    // changed in it since it was last shown. Whoever swaps the frames' memory
    // includes everything in both.
    platform::DirtyTiles mDrawn;
    platform::DirtyTiles mChanged;

public:
    // The screen the opener gave, or null before init.
    CScreen* screen() const { return mScreen; }

    // Image slot read by every blit: written by the application thread.
    std::atomic<uint8_t> mGfxSet;

protected:
    uint16_t mScoreZorp;
    uint16_t mScoreShoot;
    platform::Bitmap* mScoreBitmap;
    platform::View* mScoreView;

    // The two rendered score boxes, put back on the panel whenever it is shown.
    uint8_t mScoreBoxes[2][kScoreHeight * kScoreWidth];
    bool mScoreSet;
    bool mScoreRendered;

private:
    void releaseSprites();
    void tileFond(SbSprite& full, const SbSprite& fond);
    void restorePlayfield();
    // The part of the playfield the screen's view shows (right and bottom
    // one past), which alone is kept drawn; all of it without a screen.
    platform::DirtyTiles::Area sight() const;
    // Whether a sprite at (x, y) shows none of itself in sight.
    bool outOfSight(int32_t x, int32_t y, const SbSprite& sprite) const;
    // Notes what was drawn on `screen`, for the restore and the next redraw.
    void drawn(uint32_t screen, int32_t x, int32_t y, int32_t width, int32_t height);
    bool readFile(const char* name, std::unique_ptr<uint8_t[]>& bytes, int32_t& length);
    // Says which picture failed and why; false, to return.
    bool pictureFailed(const char* name, const char* reason) const;
    // Running out of memory also shows the exception alert, as it always has.
    bool outOfMemory(const char* name) const;
    static void showExceptionAlert();
    // Reads and decodes a picture: in its own colours into `palette`, or in
    // the screen's when `palette` is null. False when missing or damaged.
    using Pixels = std::unique_ptr<uint8_t[], CGifReader::FreePixels>;
    bool readPicture(const char* name, Pixels& pixels, int32_t& count, uint8_t* palette);
    void convertSheetColours(uint8_t* pixels, size_t count, const uint8_t* palette, uint8_t key) const;
    const uint8_t* image(const SbSprite& sprite) const;
    void renderNumber(uint16_t value, uint8_t* box);
    // Fills a rectangle of the playfield frame; the caller keeps it inside.
    void fillPlayfield(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t color);
    void pasteScore();
};
