/*
 * Records changed pixels as marks on a grid of tiles, so one changed pixel marks its whole tile.
 * Include sets the tiles an area touches or merges another grid, and ForEachArea reads them back
 * through nextChanged, isRun and clipped. The two flags spare a walk over the grid when nothing or
 * everything changed.
 */
#include "platform/picture/DirtyTiles.h"

#include <algorithm>
#include <cstring>

namespace platform {

// Tile counts round up: a width of 100 gives 7 columns, the last holding 4 pixels.
DirtyTiles::DirtyTiles(int width, int height)
    : mWidth(std::max(width, 0)),
      mHeight(std::max(height, 0)),
      mColumns((mWidth + kTileWidth - 1) / kTileWidth),
      mRows((mHeight + kTileHeight - 1) / kTileHeight),
      mTiles(size_t(mColumns) * size_t(mRows), 0)
{
}

void DirtyTiles::Include(int left, int top, int width, int height)
{
    if (mEverything || width <= 0 || height <= 0)
        return;
    // In 64 bits: a far-off area must not wrap round into the picture.
    const long right = std::min(long(left) + width, long(mWidth));
    const long bottom = std::min(long(top) + height, long(mHeight));
    left = std::max(left, 0);
    top = std::max(top, 0);
    if (left >= right || top >= bottom)
        return;
    // Left 10 and right 20 touch columns 0 and 1, so endColumn is 2.
    const int firstColumn = left / kTileWidth, endColumn = int((right - 1) / kTileWidth) + 1;
    for (int row = top / kTileHeight; row <= int((bottom - 1) / kTileHeight); ++row)
        std::memset(mTiles.data() + size_t(row) * size_t(mColumns) + size_t(firstColumn), 1,
                    size_t(endColumn - firstColumn));
    mAny = true;
}

void DirtyTiles::Include(const DirtyTiles& other)
{
    if (other.mEverything)
        mEverything = true;
    if (mEverything || !other.mAny)
        return;
    // Merged every frame: eight tiles at a time.
    const size_t count = std::min(mTiles.size(), other.mTiles.size());
    size_t i = 0;
    // Tiles are 0 or 1, so OR on whole words merges them byte by byte.
    for (uint64_t mine = 0, theirs = 0; i + 8 <= count; i += 8) {
        std::memcpy(&mine, mTiles.data() + i, sizeof mine);
        std::memcpy(&theirs, other.mTiles.data() + i, sizeof theirs);
        mine |= theirs;
        std::memcpy(mTiles.data() + i, &mine, sizeof mine);
    }
    for (; i < count; ++i)
        mTiles[i] |= other.mTiles[i];
    mAny = true;
}

void DirtyTiles::MakeEmpty()
{
    // Each write to the tiles sets mAny, so without it they are already 0.
    if (mAny)
        std::fill(mTiles.begin(), mTiles.end(), uint8_t(0));
    mAny = false;
    mEverything = false;
}

DirtyTiles::Area DirtyTiles::clipped(int firstColumn, int firstRow, int endColumn, int endRow) const
{
    return {firstColumn * kTileWidth, firstRow * kTileHeight, std::min(endColumn * kTileWidth, mWidth),
            std::min(endRow * kTileHeight, mHeight)};
}

// Changed neighbours at either end fail the test, so only a run of exactly this extent matches.
// ForEachArea both extends an area down and skips rows already listed by it, so no run is visited
// twice.
bool DirtyTiles::isRun(int row, int firstColumn, int endColumn) const
{
    const uint8_t* tiles = mTiles.data() + size_t(row) * size_t(mColumns);
    if ((firstColumn > 0 && tiles[firstColumn - 1]) || (endColumn < mColumns && tiles[endColumn]))
        return false;
    return std::all_of(tiles + firstColumn, tiles + endColumn, [](uint8_t tile) { return tile != 0; });
}

// The word loop stops at a group holding a mark; single steps then find the tile, or finish a tail
// shorter than eight.
int DirtyTiles::nextChanged(const uint8_t* tiles, int column) const
{
    for (uint64_t eight = 0; column + 8 <= mColumns; column += 8) {
        std::memcpy(&eight, tiles + column, sizeof eight);
        if (eight != 0)
            break;
    }
    while (column < mColumns && !tiles[column])
        ++column;
    return column;
}

}  // namespace platform
