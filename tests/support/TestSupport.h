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
bool writeFile(const std::string& path, const std::string& bytes);

// How many times `what` (a trace line, say) appears in `text`, without overlaps.
size_t countOf(const std::string& text, const std::string& what);

// Regular expressions (ECMAScript) behind plain functions: <regex> is slow
// to compile, so it is instantiated here once rather than in every test.
// Whether `pattern` matches somewhere in `text`.
bool containsMatch(const std::string& text, const std::string& pattern);
// The first match of `pattern` in `text`, or "" when there is none.
std::string firstMatch(const std::string& text, const std::string& pattern);
// `text` with every match of `pattern` replaced by `with`.
std::string replaceAll(const std::string& text, const std::string& pattern, const std::string& with);
// Every match of `pattern` in `text`, each as its whole match followed by
// its groups.
std::vector<std::vector<std::string>> allMatches(const std::string& text, const std::string& pattern);
