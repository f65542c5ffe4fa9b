#pragma once
// Small helpers every test may use.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The whole file, byte for byte; empty when it cannot be read.
std::string readFile(const std::string& path);
std::vector<uint8_t> readBytes(const std::string& path);

// Replaces the file with `bytes`; false when it cannot be written.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// How many times `what` (a trace line, say) appears in `text`, without overlaps.
size_t countOf(const std::string& text, const std::string& what);
