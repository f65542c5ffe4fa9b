#pragma once
#include <string>

// Writes the 25 sound files into `folder`.
bool writeSounds(const std::string& folder);
