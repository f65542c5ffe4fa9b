#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The game's icon: the zorp of the sprites, facing the player.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// `size` x `size` pixels, four bytes each (red, green, blue, alpha), drawn
// larger and averaged down so that its edges are smooth.
std::vector<uint8_t> drawIcon(int size);

// Writes <size>x<size>.png for every icon size into `folder`.
bool writeIcons(const std::string& folder);

// Writes the window's icon: 64 x 64 in the screen's colours, its empty
// pixels the GIF's transparent index, so the game reads it with its own decoder.
bool writeWindowIcon(const std::string& path);
