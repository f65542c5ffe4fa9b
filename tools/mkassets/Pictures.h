#pragma once
#include <string>

// Writes the sprite sheet and the background picture into `folder`.
bool writePictures(const std::string& folder);
