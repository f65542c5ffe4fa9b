#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The parts of a picture that changed since someone last looked, kept as a
// grid of small tiles: marking and listing cost the same however many
// scattered things changed, and nothing is allocated after construction.
// "Everything" is a state of its own, for a picture changed as a whole. Not
// shared between threads: its owner guards it.
class DirtyTiles {
public:
    // Right and bottom are one past the last column and row.
    struct Area {
        int left;
        int top;
        int right;
        int bottom;
    };
    static constexpr int kTileWidth = 16;
    static constexpr int kTileHeight = 8;

    // For a picture of `width` x `height` pixels, with nothing changed yet.
    DirtyTiles(int width, int height);

    // The area from (left, top), `width` x `height` pixels; the part of it
    // outside the picture is left out.
    void Include(int left, int top, int width, int height);
    // Another record of a picture of the same size.
    void Include(const DirtyTiles& other);
    void IncludeEverything() { mEverything = true; }
    void MakeEmpty();

    bool IsEmpty() const { return !mEverything && !mAny; }
    bool IsEverything() const { return mEverything; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    // Calls `visit(const Area&)` for areas covering every changed pixel,
    // inside the picture and not overlapping: the whole picture once when
    // everything changed, else each run of changed tiles in a row of tiles,
    // together with the same run in the rows under it. Something moving
    // changes a block of tiles: it makes one area, not one a row.
    template <typename Visit>
    void ForEachArea(Visit&& visit) const
    {
        if (mEverything) {
            visit(Area{0, 0, mWidth, mHeight});
            return;
        }
        if (!mAny)
            return;
        for (int row = 0; row < mRows; ++row) {
            const uint8_t* tiles = mTiles.data() + size_t(row) * size_t(mColumns);
            for (int column = 0; column < mColumns;) {
                if (!tiles[column]) {
                    column = nextChanged(tiles, column);
                    continue;
                }
                const int first = column;
                while (column < mColumns && tiles[column])
                    ++column;
                // Listed with the row above.
                if (row > 0 && isRun(row - 1, first, column))
                    continue;
                int endRow = row + 1;
                while (endRow < mRows && isRun(endRow, first, column))
                    ++endRow;
                visit(clipped(first, row, column, endRow));
            }
        }
    }

private:
    Area clipped(int firstColumn, int firstRow, int endColumn, int endRow) const;
    // Whether the changed tiles of `row` from `firstColumn` on make a run that ends at `endColumn`.
    bool isRun(int row, int firstColumn, int endColumn) const;
    // The first changed tile of the row `tiles` from `column` on; mColumns if none.
    // Most of a row is unchanged: it is passed over eight tiles at a time.
    int nextChanged(const uint8_t* tiles, int column) const;

    int mWidth;
    int mHeight;
    int mColumns;
    int mRows;
    std::vector<uint8_t> mTiles;  // one byte a tile, row after row: 1 changed
    bool mAny = false;
    bool mEverything = false;
};

}  // namespace platform
