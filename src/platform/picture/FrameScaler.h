#pragma once
#include <cstdint>
#include <vector>

namespace platform {

// Shows a window's fixed frame in a target of any size, centred, black
// around it. Pixel-exact: scaled by the largest whole factor that fits,
// pixels repeated (never blurred). Filled: that whole factor, then one
// smooth step to the largest size that fits keeping the aspect (sharp
// bilinear: only the seams between frame pixels are blended). Maps target
// pixels back to the frame's own in both.
class FrameScaler {
public:
    // The largest factor at which a frame fits an area; 1 when none does.
    static int LargestFactor(int frameWidth, int frameHeight, int areaWidth, int areaHeight);

    // Not per frame: a filled fit allocates its tables.
    void Fit(int frameWidth, int frameHeight, int targetWidth, int targetHeight, bool fill = false);

    // The whole factor; when filled, the step before the smooth one.
    int Factor() const { return mFactor; }
    int OffsetX() const { return mOffsetX; }
    int OffsetY() const { return mOffsetY; }
    // The frame's size in the target (larger than the target when it is
    // smaller than the frame: then its top-left part shows).
    int ShownWidth() const { return mShownWidth; }
    int ShownHeight() const { return mShownHeight; }
    int TargetWidth() const { return mTargetWidth; }
    int TargetHeight() const { return mTargetHeight; }

    // The frame pixel shown at target pixel (x, y): the one under the
    // pixel's centre. Points of the border come back outside the frame
    // (negative, or past its right or bottom edge).
    void ToFrame(int x, int y, int& frameX, int& frameY) const;
    // The first target pixel showing frame pixel (x, y), for windows placed over it.
    void ToTarget(int frameX, int frameY, int& x, int& y) const;

    // Copies the frame (ARGB rows of its width) into 32-bit target pixels;
    // `pitch` in bytes. With `clearBorder` the border is painted black too.
    void Draw(const uint32_t* frame, void* target, int pitch, bool clearBorder);
    // Whether DrawArea draws only the part it is given. A filled picture
    // blends neighbouring frame pixels and is drawn whole.
    bool DrawsParts() const { return !mSmooth; }
    // Likewise the frame's pixels from (left, top) to before (right, bottom),
    // the border left as it is.
    void DrawArea(const uint32_t* frame, void* target, int pitch, int left, int top, int right, int bottom);

private:
    // A shown column's or row's colour: frame pixel `first`, blended with
    // the next one by `weight` / 256.
    struct Tap {
        int first;
        uint32_t weight;
    };
    // A shown column that blends two frame pixels: the seam between them.
    struct Seam {
        int at;
        Tap tap;
    };
    static std::vector<Tap> taps(int frameSize, int shownSize, int factor);
    // The filled way, into the shown part's `width` x `height` pixels on the target.
    void drawSmooth(const uint32_t* frame, void* target, int pitch, int width, int height);
    const uint32_t* smoothRow(const uint32_t* frame, int frameRow);

    int mFrameWidth = 1;
    int mFrameHeight = 1;
    int mTargetWidth = 1;
    int mTargetHeight = 1;
    int mFactor = 1;
    int mShownWidth = 1;
    int mShownHeight = 1;
    int mOffsetX = 0;
    int mOffsetY = 0;
    bool mSmooth = false;
    std::vector<Tap> mColumns;          // when smooth: one per shown column
    std::vector<Seam> mSeams;           // the columns whose weight is not 0
    std::vector<Tap> mRows;             // one per shown row
    std::vector<uint32_t> mSmoothRows;  // two frame rows blended across, by the rows' parity
    int mSmoothRowOf[2] = {-1, -1};     // the frame row each holds during a Draw
};

}  // namespace platform
