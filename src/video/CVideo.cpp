/*
 * Decodes GIF sheets into a table of sprites in the screen's 8-bit colour indexes and draws them
 * into the memory of two frames. clearScreen restores the playfield from the full background, the
 * blits draw over it and redraw shows it: mDrawn collects what the next restore has to undo,
 * mChanged what the next redraw has to show. Scores take another path: setScore stores them,
 * drawScore renders them into boxes kept aside, and redraw pastes those onto the panel. init has
 * to succeed before the first blit, because the blits index the sprite table and the frame memory
 * directly.
 */
#include "video/CVideo.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "gif/CGifReader.h"
#include "platform/alert/Alert.h"
#include "platform/core/ReportError.h"
#include "platform/files/File.h"
#include "platform/picture/Bitmap.h"
#include "platform/picture/ColorMap.h"
#include "platform/view/View.h"
#include "video/GlyphTable.h"
#include "video/SpriteTable.h"

namespace {

// The sheet's cells, the ground and the full background all take their slots from this one table.
constexpr int32_t kMaxSprites = 50;
constexpr const char* kNotAPicture = "not a GIF picture the game can read";
// Column 638 of the top row in a sheet 640 pixels wide; the colour found there is the one treated
// as transparent.
constexpr uint32_t kKeyColorPosition = 638;
constexpr uint32_t kFullSize = CVideo::kPlayfieldWidth * CVideo::kPlayfieldHeight;

// The score's digits are drawn 3 x 3 pixels a dot.
constexpr int32_t kDot = 3;
constexpr int32_t kDigitWidth = kGlyphWidth * kDot;
constexpr int32_t kDigitHeight = kGlyphHeight * kDot;
// One empty dot, 3 pixels, separates neighbouring digits.
constexpr int32_t kDigitAdvance = kDigitWidth + kDot;
constexpr int32_t kScoreMargin = 4;

// Banners: dots of 4 x 4 pixels on the score's paper, in a sunken frame.
constexpr int32_t kBannerDot = 4;
constexpr int32_t kBannerPadding = 2 * kBannerDot;
constexpr int32_t kBannerBevel = 2;
// The part of the playfield the view shows.
constexpr int32_t kViewWidth = 640;
constexpr int32_t kViewHeight = 352;

// Writes the non-zero bytes of `src` over `dst`, eight at a time: most words
// of a sprite are either fully transparent or fully opaque.
inline void maskRow(uint8_t* dst, const uint8_t* src, int32_t width)
{
    // Adding 0x7F to a byte's low seven bits carries into its high bit when one of them is set:
    // 0x01 gives 0x80, 0x00 stays 0x7F. The largest sum is 0xFE, so nothing spills into the next
    // byte. OR-ing in s catches 0x80 itself, whose low bits are all clear.
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    int32_t i = 0;
#if defined(__SSE2__)
    // Sixteen at a time where the processor has it (every x86-64 does).
    const __m128i zero = _mm_setzero_si128();
    // The three loops share i, each taking over where the wider one stopped: a row of 44 pixels
    // goes as 32 here, 8 in the word loop and 4 singly.
    for (; i + 16 <= width; i += 16) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i transparent = _mm_cmpeq_epi8(s, zero);
        if (_mm_movemask_epi8(transparent) == 0xFFFF)
            continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        // The comparison gives 0xFF for each transparent byte, so the frame's byte is kept there
        // and the sprite's byte is taken everywhere else.
        const __m128i blended = _mm_or_si128(_mm_and_si128(transparent, d), _mm_andnot_si128(transparent, s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), blended);
    }
#endif
    for (; i + 8 <= width; i += 8) {
        uint64_t s;
        // memcpy rather than a cast pointer: neither row has to be aligned to 8 bytes.
        std::memcpy(&s, src + i, 8);
        if (s == 0)
            continue;
        // High bit of each byte set where that byte of s is non-zero.
        const uint64_t nonZero = (((s & kLow7) + kLow7) | s) & kHigh;
        if (nonZero == kHigh) {
            std::memcpy(dst + i, &s, 8);
            continue;
        }
        // Turns each 0x80 into 0xFF: the shift leaves 1 or 0 in a byte, and 1 * 0xFF fills just
        // that byte without touching its neighbours.
        const uint64_t mask = (nonZero >> 7) * 0xFF;
        uint64_t d;
        std::memcpy(&d, dst + i, 8);
        d = (d & ~mask) | (s & mask);
        std::memcpy(dst + i, &d, 8);
    }
    for (; i < width; ++i)
        if (src[i] != 0)
            dst[i] = src[i];
}

}  // namespace

// The two background indexes start as huge unsigned values, so tests such as mFullFondIndex <
// mNbSprites fail until loadSprite sets them, and extractSprite takes no sheet cell for the
// ground.
CVideo::CVideo(CScreenOpener openScreen)
    : mSprites(nullptr),
      mNbSprites(0),
      mMaxSprites(0),
      mOpenScreen(openScreen),
      mScreen(nullptr),
      mVideoBase{nullptr, nullptr},
      mVideoSize{0, 0},
      mBytesPerRow{0, 0},
      mScrollX(0),
      mScrollY(0),
      mFondIndex(static_cast<uint32_t>(-2)),
      mFullFondIndex(static_cast<uint32_t>(-3)),
      mPalette{},
      mKeyColor(0),
      mSecondPalette{},
      mSecondKeyColor(0),
      mHasSecondSet(false),
      mDrawn(int(kPlayfieldWidth), int(kPlayfieldHeight)),
      mChanged(int(kPlayfieldWidth), int(kPlayfieldHeight)),
      mGfxSet(0),
      mScoreZorp(0),
      mScoreShoot(0),
      mScoreBitmap(nullptr),
      mScoreView(nullptr),
      mScoreBoxes{},
      mScoreSet(false),
      mScoreRendered(false)
{
    // The frames' memory holds nothing known yet.
    mDrawn.IncludeEverything();
    mChanged.IncludeEverything();
}

CVideo::~CVideo()
{
    printf("CVideo::~CVideo -- destructor\n");
    releaseSprites();
    // The screen belongs to the application shell; the score
    // objects are ours alone.
    delete mScoreView;
    delete mScoreBitmap;
}

void CVideo::releaseSprites()
{
    if (mSprites == nullptr)
        return;
    // The full background's two slots share one buffer: free it through slot 0 only.
    if (mFondIndex < mNbSprites)
        mSprites[mFondIndex].mImage[1] = nullptr;
    if (mFullFondIndex < mNbSprites)
        mSprites[mFullFondIndex].mImage[1] = nullptr;
    delete[] mSprites;
    mSprites = nullptr;
    // With the count at 0 the background indexes are out of range again: fullFond returns null and
    // playfieldHash its bare starting value.
    mNbSprites = 0;
}

bool CVideo::init()
{
    platform::Entry executable;
    platform::Entry::AppFile(executable);  // left empty on failure, which initBeside refuses
    return initBeside(executable);
}

// Goes from pictures to screen to frame memory to score objects and stops at the first failure.
// What was already built stays in the members, for the destructor to release.
bool CVideo::initBeside(const platform::Entry& executable)
{
    printf("CVideo::init\n");
    std::string path;
    if (mImgDir.SetToBeside(executable, "zorpwack_img", path) != platform::kOk) {
        platform::reportError("image folder", path, std::strerror(errno));
        return false;
    }

    if (!loadSprite("tvk4_zorpwack.gif", "marbo_zorpwack.gif", "marbo_zorpfond.gif")) {
        printf("Can't load sprites\n");
        return false;
    }

    // Only now, so a failed load shows no window. The opener says why it failed.
    mScreen = mOpenScreen != nullptr ? mOpenScreen() : nullptr;
    if (mScreen == nullptr)
        return false;
    // The blits into a frame work from these stored addresses and row lengths and don't ask the
    // screen again, so they must be updated if the frames' memory moves.
    for (uint32_t screen = 0; screen < 2; ++screen)
        if (!mScreen->getVideoBase(screen, mVideoBase[screen], mVideoSize[screen], mBytesPerRow[screen]))
            return false;
    return createScoreObjects();
}

bool CVideo::createScoreObjects()
{
    // The right and bottom edges belong to the rectangle: 0 to 95 and 0 to 31 make 96 x 32 pixels.
    const platform::Rect bounds(0, 0, kScoreWidth - 1, kScoreHeight - 1);
    mScoreBitmap = new (std::nothrow) platform::Bitmap(bounds, platform::kCmap8);
    if (mScoreBitmap == nullptr || !mScoreBitmap->IsValid())
        return false;
    mScoreView = new (std::nothrow) platform::View(bounds, "score font renderer");
    return mScoreView != nullptr;
}

bool CVideo::readFile(const char* name, std::unique_ptr<uint8_t[]>& bytes, int32_t& length)
{
    printf("loadSprite \"%s\"\n", name);
    platform::Entry entry;
    platform::File file;
    off_t size = 0;
    // The chain stops at the first step that fails, and errno is read before pictureFailed builds
    // its path string, which could change it.
    if (mImgDir.FindEntry(name, entry) != platform::kOk || file.SetTo(entry) != platform::kOk
        || file.GetSize(size) != platform::kOk)
        return pictureFailed(name, std::strerror(errno));
    // The length is handed on as an int32_t, so a larger file is refused here instead of being cut
    // down by the cast below.
    if (size < 0 || size > INT32_MAX)
        return pictureFailed(name, std::strerror(EFBIG));
    // Even a size of 0 gives a non-null pointer, so an empty file isn't mistaken for a lack of
    // memory.
    bytes.reset(new (std::nothrow) uint8_t[size]);
    if (!bytes)
        return outOfMemory(name);
    const ssize_t got = file.Read(bytes.get(), size);
    if (got != size)
        return pictureFailed(name, got < 0 ? std::strerror(errno) : "file shorter than its size");
    length = static_cast<int32_t>(size);
    return true;
}

bool CVideo::pictureFailed(const char* name, const char* reason) const
{
    platform::reportError("picture", mImgDir.Path() + "/" + name, reason);
    return false;
}

bool CVideo::outOfMemory(const char* name) const
{
    pictureFailed(name, std::strerror(ENOMEM));
    showExceptionAlert();
    return false;
}

void CVideo::showExceptionAlert()
{
    // Go() deletes the alert.
    (new platform::Alert("Zorpwack Exception", "Exception catched\nProbably a file-related error.", "   OK   "))->Go();
}


bool CVideo::readPicture(const char* name, Pixels& pixels, int32_t& count, uint8_t* palette)
{
    std::unique_ptr<uint8_t[]> bytes;
    int32_t length = 0;
    if (!readFile(name, bytes, length))
        return false;
    unsigned char* decoded = nullptr;
    const bool ok = CGifReader().decoder(bytes.get(), length, decoded, count, palette);
    // Taken over before ok is looked at, so pixels left by a failed decode are freed too, by the
    // deleter that belongs to them. The caller's previous picture is freed at the same time.
    pixels.reset(decoded);
    return ok || pictureFailed(name, kNotAPicture);
}

bool CVideo::loadSprite(const char* sheet, const char* secondSheet, const char* background)
{
    // Failures return false; running out of memory also shows the alert.
    try {
        Pixels pixels;
        int32_t count = 0;
        const auto sheetSize = static_cast<int32_t>(kSheetPixels);
        if (!readPicture(sheet, pixels, count, mPalette))
            return false;
        // Only the number of pixels is checked, at least 307200; the data is then read as rows of
        // 640. The read of the key colour below depends on this check.
        if (count < sheetSize)
            return pictureFailed(sheet, "smaller than 640 x 480");
        mKeyColor = pixels[kKeyColorPosition];

        // The second set is a bonus: without it the game plays with the first.
        Pixels second;
        int32_t secondCount = 0;
        // readPicture reports a second sheet it can't read, while one that is merely too small is
        // dropped silently. Either way the pixels are let go, because a failed read may still have
        // left some in second.
        if (!readPicture(secondSheet, second, secondCount, mSecondPalette) || secondCount < sheetSize) {
            second.reset();
            secondCount = 0;
        }
        mHasSecondSet = second != nullptr;
        if (mHasSecondSet)
            mSecondKeyColor = second[kKeyColorPosition];

        // Both sheets are decoded by now, so a first sheet that can't be used leaves a table
        // loaded earlier in place.
        releaseSprites();
        mSprites = new (std::nothrow) SbSprite[kMaxSprites];
        if (mSprites == nullptr)
            return outOfMemory(sheet);
        mMaxSprites = kMaxSprites;
        mNbSprites = 0;
        uint8_t* images[2] = {pixels.get(), second.get()};
        int32_t sizes[2] = {count, secondCount};
        // A sprite's number is its position in kSheetCells, and the blits are given that number: a
        // cell inserted in the middle renumbers all that follow.
        for (const SpriteCell& c : kSheetCells)
            if (!extractSprite(images, sizes, c.x, c.y, c.w, c.h))
                return outOfMemory(sheet);
        // Both sheets are freed before the background is decoded, so the three pictures are not in
        // memory together. images holds stale addresses until it is filled again below.
        pixels.reset();
        second.reset();

        // With no palette the pixels arrive in the screen's own colours, so the ground needs no
        // conversion.
        if (!readPicture(background, pixels, count, nullptr))
            return false;
        if (count != sheetSize)
            return pictureFailed(background, "not 640 x 480");
        // Set before the cut: extractSprite recognises the ground by comparing its slot with this
        // index.
        mFondIndex = mNbSprites;
        images[0] = pixels.get();
        sizes[0] = count;
        images[1] = nullptr;
        sizes[1] = 0;
        if (!extractSprite(images, sizes, 0, 0, 20, 15))
            return outOfMemory(background);
        mFullFondIndex = mNbSprites++;
        if (!createFullFond(mFullFondIndex, mFondIndex))
            return outOfMemory(background);
        return true;
    } catch (...) {
        showExceptionAlert();
        return false;
    }
}

// Copies a rectangle out of each picture given into buffers of the sprite's own. The slot is
// counted before the pixels are cut, so it stays taken even when the cut fails.
bool CVideo::extractSprite(uint8_t** images, int32_t* sizes, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (mSprites == nullptr || mNbSprites >= static_cast<uint32_t>(mMaxSprites))
        return false;
    const uint32_t index = mNbSprites++;
    SbSprite& sprite = mSprites[index];
    const int32_t width = kSpriteCellSize * w;
    const int32_t height = kSpriteCellSize * h;
    sprite.mWidth = width;
    sprite.mHeight = height;

    // The pictures are read as rows of 640 pixels; never past their end.
    const int64_t left = kSpriteCellSize * int64_t(x);
    // Worked out in 64 bits, so the bounds test in cut can't overflow on large cell numbers.
    const int64_t top = kSpriteCellSize * int64_t(y);
    const auto cut = [&](const uint8_t* picture, int32_t size) -> uint8_t* {
        // The last term is the position just past the cut's final pixel. A 640 x 480 cut at the
        // origin ends at 479 * 640 + 640 = 307200, equal to the size of a full sheet, and passes.
        if (x < 0 || y < 0 || width <= 0 || height <= 0 || left + width > kSheetWidth
            || (top + height - 1) * kSheetWidth + left + width > size)
            return nullptr;
        uint8_t* out = new (std::nothrow) uint8_t[size_t(width) * height];
        if (out == nullptr)
            return nullptr;
        // The copy's rows follow one another without gaps, so the sprite's width is also its
        // stride in every blit.
        const uint8_t* in = picture + top * kSheetWidth + left;
        for (int32_t j = 0; j < height; ++j)
            std::memcpy(out + size_t(j) * width, in + size_t(j) * kSheetWidth, width);
        return out;
    };
    // Without a first picture the slot keeps only its size, and this counts as success.
    if (images[0] == nullptr || sizes[0] == 0)
        return true;
    uint8_t* out = cut(images[0], sizes[0]);
    if (out == nullptr)
        return false;
    sprite.mImage[0] = out;
    const size_t count = size_t(width) * height;

    if (index == mFondIndex) {
        // 255 is the GIF's transparent colour in screen mode; the ground has none.
        if (out[0] == 63 || out[0] == platform::kTransparent8Bit)
            out[0] = 0;
        // Starts at 1 because the first pixel has its own rule above.
        for (size_t i = 1; i < count; ++i)
            if (out[i] == platform::kTransparent8Bit)
                out[i] = 63;
        return true;
    }
    convertSheetColours(out, count, mPalette, mKeyColor);
    // The first pixel of the top two rows is made transparent whatever the sheet has there. This
    // has to follow the conversion, which would turn an index of 0 into a screen colour. It also
    // needs a sprite at least two rows high.
    out[0] = 0;
    out[width] = 0;

    // The same cell of the second sheet, in its own colours.
    if (images[1] != nullptr && sizes[1] != 0) {
        uint8_t* other = cut(images[1], sizes[1]);
        if (other == nullptr)
            return false;
        sprite.mImage[1] = other;
        convertSheetColours(other, count, mSecondPalette, mSecondKeyColor);
        other[0] = 0;
        other[width] = 0;
    }
    return true;
}

void CVideo::convertSheetColours(uint8_t* pixels, size_t count, const uint8_t* palette, uint8_t key) const
{
    // Sheet colours to the screen's map, once per palette entry; 0 is kept
    // for transparency, so a colour that maps to 0 shows as 1.
    const platform::ColorMap& map = platform::ColorMap::screen();
    uint8_t screen[256];
    for (int p = 0; p < 256; ++p) {
        const uint8_t i = map.indexForColor(palette[3 * p], palette[3 * p + 1], palette[3 * p + 2]);
        screen[p] = i == 0 ? 1 : i;
    }
    // Set after the loop, so the key wins over the colour its palette entry mapped to. It is the
    // only entry that yields 0.
    screen[key] = 0;
    for (size_t i = 0; i < count; ++i)
        pixels[i] = screen[pixels[i]];
}

bool CVideo::createFullFond(int32_t full, int32_t fond)
{
    SbSprite& d = mSprites[full];
    const SbSprite& f = mSprites[fond];
    d.mWidth = kPlayfieldWidth;
    d.mHeight = kPlayfieldHeight;
    // A full background without pixels would crash the first playfield restore.
    uint8_t* buffer = new (std::nothrow) uint8_t[kFullSize];
    if (buffer == nullptr)
        return false;
    d.mImage[0] = buffer;
    // Sharing the buffer makes image() return the same background for either set, and a stamp
    // written through slot 0 shows in both. releaseSprites relies on this pairing.
    d.mImage[1] = buffer;
    tileFond(d, f);
    return true;
}

// Lays the ground twice side by side, so it must be half as wide as the playfield: 2 * 640 = 1280.
// Downwards it wraps: with a ground 480 rows high, row 480 reads row 0 again and row 719 reads row
// 239.
void CVideo::tileFond(SbSprite& full, const SbSprite& fond)
{
    const size_t rowBytes = fond.mWidth;
    for (uint32_t y = 0; y < kPlayfieldHeight; ++y) {
        const uint8_t* row = fond.mImage[0] + (y % fond.mHeight) * rowBytes;
        uint8_t* dst = full.mImage[0] + size_t(y) * kPlayfieldWidth;
        std::memcpy(dst, row, rowBytes);
        std::memcpy(dst + rowBytes, row, rowBytes);
    }
}

// Writes into the existing buffer, so a pointer obtained from fullFond stays valid. The frame
// itself changes only at the next restore.
void CVideo::resetFullFond()
{
    if (mFullFondIndex < mNbSprites && mFondIndex < mNbSprites)
        tileFond(mSprites[mFullFondIndex], mSprites[mFondIndex]);
    mDrawn.IncludeEverything();
}

const uint8_t* CVideo::fullFond() const
{
    return mFullFondIndex < mNbSprites ? mSprites[mFullFondIndex].mImage[0] : nullptr;
}

void CVideo::clearScreen(uint32_t screens)
{
    if (screens & 1)
        restorePlayfield();
    // Clears the score boxes as well; redraw pastes them back before the panel is presented.
    if (screens & 2)
        std::memset(mVideoBase[1], 0, mVideoSize[1]);
}

void CVideo::restorePlayfield()
{
    // Only the part of the playfield in the view is ever shown, and in it only
    // where something was drawn since the last restore differs from the
    // background (both sets of pictures share it): the rest is left as it is.
    const SbSprite& full = mSprites[mFullFondIndex];
    const uint8_t* fond = image(full);
    const platform::DirtyTiles::Area view = sight();
    mDrawn.ForEachArea([&](const platform::DirtyTiles::Area& a) {
        // Cuts each area down to what the view shows; an area wholly outside ends up with left >=
        // right or top >= bottom and is skipped.
        const int32_t left = std::max(a.left, view.left), right = std::min(a.right, view.right);
        const int32_t top = std::max(a.top, view.top), bottom = std::min(a.bottom, view.bottom);
        if (left >= right || top >= bottom)
            return;
        const uint8_t* src = fond + size_t(top) * size_t(full.mWidth) + size_t(left);
        // The frame's rows may be longer than its pixels, so its own row length is used here and
        // the background's width for the source.
        uint8_t* dst = mVideoBase[0] + size_t(top) * mBytesPerRow[0] + size_t(left);
        for (int32_t y = top; y < bottom; ++y, dst += mBytesPerRow[0], src += full.mWidth)
            std::memcpy(dst, src, size_t(right - left));
    });
    // Restored areas differ from what was last shown, so they must be presented too; they are
    // handed over before mDrawn is emptied.
    mChanged.Include(mDrawn);
    // Areas out of view are forgotten without having been restored. setScroll marks everything as
    // drawn, so they are put right before being shown after a scroll.
    mDrawn.MakeEmpty();
}

// At scroll (100, 50) this gives columns 100 up to 741 and rows 50 up to 403, the end values not
// included.
platform::DirtyTiles::Area CVideo::sight() const
{
    // Without a screen nobody looks: the whole playfield is kept.
    if (mScreen == nullptr)
        return {0, 0, int32_t(kPlayfieldWidth), int32_t(kPlayfieldHeight)};
    // The view's frame takes in its right and bottom edges: one pixel more each way.
    return {int32_t(mScrollX), int32_t(mScrollY), int32_t(mScrollX) + kViewWidth + 1,
            int32_t(mScrollY) + kViewHeight + 1};
}

bool CVideo::outOfSight(int32_t x, int32_t y, const SbSprite& sprite) const
{
    const platform::DirtyTiles::Area view = sight();
    // A sprite that only touches the edge is out: 32 pixels wide at view.left - 32 it is skipped,
    // at view.left - 31 it shows one column and is drawn whole.
    return x + sprite.mWidth <= view.left || x >= view.right || y + sprite.mHeight <= view.top || y >= view.bottom;
}

void CVideo::drawn(uint32_t screen, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The panel needs no record, since redraw always presents it in full.
    if (screen != 0)
        return;
    mDrawn.Include(x, y, width, height);
    mChanged.Include(x, y, width, height);
}

void CVideo::redraw(uint32_t screens)
{
    // The engine may redraw the panel picture without a new score: put the
    // numbers back each time the panel is shown.
    if (screens & 2)
        pasteScore();
    if (mScreen == nullptr)
        return;
    // mChanged keeps growing over any number of restores and blits between two redraws and is
    // emptied only once shown. If nothing changed, the playfield isn't presented at all.
    if (screens & 1) {
        if (mChanged.IsEverything())
            mScreen->present(0);
        else if (!mChanged.IsEmpty())
            mScreen->present(0, mChanged);
        mChanged.MakeEmpty();
    }
    if (screens & 2)
        mScreen->present(1);
}

// The values are taken as given: the 640 x 352 view lies within the playfield for x up to 640 and
// y up to 368.
void CVideo::setScroll(uint32_t x, uint32_t y)
{
    mScrollX = x;
    mScrollY = y;
    // Other parts of the playfield come into sight: the next restore brings back all of the view.
    mDrawn.IncludeEverything();
    mChanged.IncludeEverything();
    if (mScreen != nullptr)
        mScreen->setScroll(x, y);
}

// The mask keeps the index within the two slots whatever mGfxSet holds. Relaxed order is enough
// because no other data is handed over with the value; a switch during a frame shows from the next
// blit on.
const uint8_t* CVideo::image(const SbSprite& sprite) const
{
    // Without the second sheet only the full background fills slot 1; the
    // others fall back to slot 0, so no choice of set draws from a null slot.
    const uint8_t* pixels = sprite.mImage[mGfxSet.load(std::memory_order_relaxed) & 1];
    return pixels != nullptr ? pixels : sprite.mImage[0];
}

// Copies whole rows, zeros included, so transparent pixels overwrite the frame as colour 0.
void CVideo::blitSpriteNoMask(int32_t x, int32_t y, uint32_t sprite, uint32_t screen)
{
    const SbSprite& s = mSprites[sprite];
    if (screen == 0 && outOfSight(x, y, s))
        return;
    const uint8_t* src = image(s);
    const size_t stride = mBytesPerRow[screen];
    uint8_t* dst = mVideoBase[screen] + size_t(y) * stride + x;
    for (int32_t j = 0; j < s.mHeight; ++j, dst += stride, src += s.mWidth)
        std::memcpy(dst, src, s.mWidth);
    drawn(screen, x, y, s.mWidth, s.mHeight);
}

void CVideo::blitSpriteMask(int32_t x, int32_t y, uint32_t sprite, uint32_t screen)
{
    const SbSprite& s = mSprites[sprite];
    if (screen == 0 && outOfSight(x, y, s))
        return;
    const uint8_t* src = image(s);
    const size_t stride = mBytesPerRow[screen];
    uint8_t* dst = mVideoBase[screen] + size_t(y) * stride + x;
    for (int32_t j = 0; j < s.mHeight; ++j, dst += stride, src += s.mWidth)
        maskRow(dst, src, s.mWidth);
    // The whole rectangle is noted, transparent pixels included, which costs a little extra
    // restoring but needs no look at the shape.
    drawn(screen, x, y, s.mWidth, s.mHeight);
}

// Draws into the background buffer, not the frame, and has no test for the view: a stamp made out
// of sight must be there when the view scrolls to it. mChanged is left alone because the frame is
// still the same; the restore adds the area.
void CVideo::blitSpriteFond(int32_t x, int32_t y, uint32_t sprite)
{
    const SbSprite& full = mSprites[mFullFondIndex];
    const SbSprite& s = mSprites[sprite];
    const uint8_t* src = image(s);
    const size_t stride = full.mWidth;
    uint8_t* dst = full.mImage[0] + size_t(y) * stride + x;
    for (int32_t j = 0; j < s.mHeight; ++j, dst += stride, src += s.mWidth)
        maskRow(dst, src, s.mWidth);
    // The playfield shows the stamp from its next restore on.
    mDrawn.Include(x, y, s.mWidth, s.mHeight);
}

uint64_t CVideo::playfieldHash() const
{
    // 64-bit FNV-1a.
    uint64_t hash = 0xcbf29ce484222325ull;
    if (mFullFondIndex >= mNbSprites)
        return hash;
    // The pixels are hashed as they were stamped, so the picture set in use at that moment can
    // affect the result.
    const SbSprite& full = mSprites[mFullFondIndex];
    const uint8_t* pixels = full.mImage[0];
    const size_t size = size_t(full.mWidth) * size_t(full.mHeight);
    for (size_t i = 0; pixels != nullptr && i < size; i++)
        hash = (hash ^ pixels[i]) * 0x100000001b3ull;
    return hash;
}

// Doesn't note the change; the caller does, as drawBanner does once for its whole plate.
void CVideo::fillPlayfield(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t color)
{
    for (int32_t j = 0; j < height; ++j)
        std::memset(mVideoBase[0] + size_t(y + j) * mBytesPerRow[0] + x, color, size_t(width));
}

void CVideo::drawBanner(const char* text)
{
    if (mVideoBase[0] == nullptr)
        return;
    const auto letters = int32_t(std::strlen(text));
    const int32_t advance = (kGlyphWidth + 1) * kBannerDot;
    const int32_t inset = kBannerBevel + kBannerPadding;
    // The last letter has no gap after it, so one dot is taken off: three letters have two gaps
    // between them. The inset of 2 + 8 = 10 pixels is added on both sides.
    const int32_t width = letters * advance - kBannerDot + 2 * inset;
    const int32_t height = kGlyphHeight * kBannerDot + 2 * inset;
    // Text too wide for the view is left out altogether rather than cut. The limit also keeps the
    // upper bound of the clamp below from falling under 0.
    if (letters == 0 || width > kViewWidth)
        return;
    // Centred in the view, then pushed back inside the playfield: a plate 200 pixels wide starts
    // 220 to the right of the scroll position.
    const int32_t left = std::clamp(int32_t(mScrollX) + (kViewWidth - width) / 2, 0, int32_t(kPlayfieldWidth) - width);
    const int32_t top =
        std::clamp(int32_t(mScrollY) + (kViewHeight - height) / 2, 0, int32_t(kPlayfieldHeight) - height);

    // Sunken like the panel's score boxes: shade above and left, light below and right.
    drawn(0, left, top, width, height);
    const platform::ColorMap& map = platform::ColorMap::screen();
    // Each fill covers part of the one before, so the order matters: light over everything, shade
    // over all but the last 2 columns and rows, paper over the inside.
    fillPlayfield(left, top, width, height, map.indexForColor(170, 170, 170));
    fillPlayfield(left, top, width - kBannerBevel, height - kBannerBevel, map.indexForColor(34, 34, 34));
    fillPlayfield(left + kBannerBevel, top + kBannerBevel, width - 2 * kBannerBevel, height - 2 * kBannerBevel,
                  kScorePaper);
    for (int32_t i = 0; i < letters; ++i) {
        // A character without a glyph leaves a blank of one letter's width, since the position
        // comes from i.
        const Glyph* glyph = findGlyph(text[i]);
        if (glyph == nullptr)
            continue;
        // Bit 0x10 is the leftmost column of a glyph row, and each column to the right tests the
        // next lower bit.
        for (int32_t row = 0; row < kGlyphHeight; ++row)
            for (int32_t column = 0; column < kGlyphWidth; ++column)
                if (glyph->rows[row] & (0x10 >> column))
                    fillPlayfield(left + inset + i * advance + column * kBannerDot, top + inset + row * kBannerDot,
                                  kBannerDot, kBannerDot, kScoreInk);
    }
}

void CVideo::dimPlayfield()
{
    if (mVideoBase[0] == nullptr)
        return;
    const platform::ColorMap& map = platform::ColorMap::screen();
    uint8_t darker[256];
    // The new index is worked out once per colour instead of once per pixel. Each component drops
    // to two fifths: 255 becomes 102, 100 becomes 40.
    for (int i = 0; i < 256; ++i) {
        const platform::rgb_color& c = map.colorForIndex(uint8_t(i));
        darker[i] = map.indexForColor(uint8_t(c.red * 2 / 5), uint8_t(c.green * 2 / 5), uint8_t(c.blue * 2 / 5));
    }
    for (uint32_t y = 0; y < kPlayfieldHeight; ++y) {
        uint8_t* row = mVideoBase[0] + size_t(y) * mBytesPerRow[0];
        // The frame's own pixels are read and replaced, so a second call without a restore between
        // darkens it further.
        for (uint32_t x = 0; x < kPlayfieldWidth; ++x)
            row[x] = darker[row[x]];
    }
    // Makes the next restore bring the normal colours back over the whole view.
    mDrawn.IncludeEverything();
    mChanged.IncludeEverything();
}

// Only stores the numbers; the panel keeps its old ones until drawScore. Before the first call
// drawScore does nothing.
void CVideo::setScore(uint16_t zorps, uint16_t shots)
{
    mScoreZorp = zorps;
    mScoreShoot = shots;
    mScoreSet = true;
}

void CVideo::drawScore()
{
    if (!mScoreSet || mScoreBitmap == nullptr)
        return;
    renderNumber(mScoreZorp, mScoreBoxes[0]);
    renderNumber(mScoreShoot, mScoreBoxes[1]);
    // Must be set before pasteScore, which returns at once without it.
    mScoreRendered = true;
    pasteScore();
}

// Works from the last digit leftwards: 407 draws 7, then 0, then 4, all ending at the same right
// margin. The loop tests at its end, so 0 still gets one digit.
void CVideo::renderNumber(uint16_t value, uint8_t* box)
{
    // Drawn in the score bitmap, then kept in the box the panel is refreshed from.
    uint8_t* bits = static_cast<uint8_t*>(mScoreBitmap->Bits());
    const size_t stride = mScoreBitmap->BytesPerRow();
    // Wipes the previous number, because the one bitmap serves both boxes.
    for (int32_t j = 0; j < kScoreHeight; ++j)
        std::memset(bits + j * stride, kScorePaper, kScoreWidth);

    const int32_t top = (kScoreHeight - kDigitHeight) / 2;
    int32_t right = kScoreWidth - kScoreMargin;  // one past the last digit's last column
    do {
        // The result is used without a null test, so the glyph table must contain all ten digits.
        const uint8_t* glyph = findGlyph(char('0' + value % 10))->rows;
        const int32_t left = right - kDigitWidth;
        for (int32_t row = 0; row < kDigitHeight; ++row) {
            uint8_t* line = bits + (top + row) * stride + left;
            // Dividing by kDot repeats each glyph row over 3 pixel rows, just as col / kDot below
            // repeats each column: columns 0 to 2 test 0x10, 3 to 5 test 0x08.
            const uint8_t dots = glyph[row / kDot];
            for (int32_t col = 0; col < kDigitWidth; ++col)
                if (dots & (0x10 >> (col / kDot)))
                    line[col] = kScoreInk;
        }
        right -= kDigitAdvance;
        value /= 10;
    } while (value != 0);

    // The bitmap's rows may be padded; the box is packed at 96 bytes a row, as pasteScore expects.
    for (int32_t j = 0; j < kScoreHeight; ++j)
        std::memcpy(box + j * kScoreWidth, bits + j * stride, kScoreWidth);
}

void CVideo::pasteScore()
{
    // Called on every redraw of the panel, so it has to do nothing until a score was rendered and
    // the panel's memory is known.
    if (!mScoreRendered || mVideoBase[1] == nullptr)
        return;
    const size_t stride = mBytesPerRow[1];
    for (int box = 0; box < 2; ++box) {
        uint8_t* dst = mVideoBase[1] + size_t(kScoreBoxY[box]) * stride + kScoreBoxX;
        for (int32_t j = 0; j < kScoreHeight; ++j)
            std::memcpy(dst + j * stride, mScoreBoxes[box] + j * kScoreWidth, kScoreWidth);
    }
}
