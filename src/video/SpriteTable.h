#pragma once
#include <cstdint>

// The sprite sheet (640 x 480, cut in 32-pixel cells) and the sprites the
// game cuts from it, in table order. The engine's index arithmetic rests on
// this order: animation frame = first sprite + parity, corpse = kSpriteCorpse
// + its kind, weapon icon = kSpriteIcon or kSpriteIconChosen + slot.

// Where a sprite sits on the sheet, in cells.
struct SpriteCell {
    int32_t x, y, w, h;
};

constexpr int32_t kSpriteCellSize = 32;
constexpr uint32_t kNbSheetSprites = 37;

// Two frames each, walking towards the screen's bottom, right, top and left.
// Sprites 0 and 1 repeat the first walk towards the bottom.
constexpr uint32_t kSpriteWalkRight = 2;
constexpr uint32_t kSpriteWalkUp = 4;
constexpr uint32_t kSpriteWalkLeft = 6;
constexpr uint32_t kSpriteWalkDown = 8;
constexpr uint32_t kSpriteZapped = 10;   // two frames
constexpr uint32_t kSpriteFireMark = 13;  // under the pointer while the rifle fires
constexpr uint32_t kSpriteRoller = 14;    // two frames, 64 x 64
constexpr uint32_t kSpriteMarker = 16;    // 64 x 64, also slot 5's icon
constexpr uint32_t kSpriteCorpse = 18;    // plus the corpse's kind
constexpr uint32_t kSpritePanel = 21;     // 640 x 128
constexpr uint32_t kSpriteIcon = 22;      // plus the slot, 0 to 6; 64 x 64
constexpr uint32_t kSpriteIconExit = 29;  // slot 7's, which is never chosen
constexpr uint32_t kSpriteIconChosen = 30;  // plus the slot, 0 to 6

// Kinds of corpse, added to kSpriteCorpse.
constexpr int32_t kCorpseShot = 0;
constexpr int32_t kCorpseBlownUp = 1;
constexpr int32_t kCorpseRunOver = 2;
constexpr int32_t kCorpseBurnt = -6;  // sprite 12

constexpr SpriteCell kSheetCells[kNbSheetSprites] = {
    {0, 0, 1, 1},  {1, 0, 1, 1},  {2, 0, 1, 1},  {3, 0, 1, 1},  {0, 2, 1, 1},  {1, 2, 1, 1},  {2, 1, 1, 1},
    {3, 1, 1, 1},  {0, 1, 1, 1},  {1, 1, 1, 1},  {6, 0, 1, 1},  {7, 0, 1, 1},  {8, 0, 1, 1},  {9, 0, 1, 1},
    {0, 5, 2, 2},  {2, 5, 2, 2},  {2, 9, 2, 2},  {10, 9, 2, 2}, {6, 1, 1, 1},  {7, 1, 1, 1},  {8, 1, 1, 1},
    {0, 11, 20, 4}, {0, 7, 2, 2}, {2, 7, 2, 2},  {4, 7, 2, 2},  {6, 7, 2, 2},  {0, 9, 2, 2},  {2, 9, 2, 2},
    {4, 9, 2, 2},  {6, 9, 2, 2},  {8, 7, 2, 2},  {10, 7, 2, 2}, {12, 7, 2, 2}, {14, 7, 2, 2}, {8, 9, 2, 2},
    {10, 9, 2, 2}, {12, 9, 2, 2},
};
