/*
 * Small helpers with which tests read and write whole files and search text by plain string or
 * regular expression. The byte versions go through the string versions, so both treat files alike.
 */
#include "support/TestSupport.h"

#include <fstream>
#include <iterator>
#include <regex>

std::string readFile(const std::string& path)
{
    // A file that cannot be opened gives an empty result, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> readBytes(const std::string& path)
{
    const std::string bytes = readFile(path);
    return {bytes.begin(), bytes.end()};
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing first makes errors that show only when the buffer is written count in the result.
    return bool(out.flush());
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return writeFile(path, std::string(bytes.begin(), bytes.end()));
}

size_t countOf(const std::string& text, const std::string& what)
{
    size_t count = 0;
    // An empty string is found at every position and would never move the search on.
    if (what.empty())
        return count;
    // Matches do not overlap: "aa" is counted twice in "aaaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

bool containsMatch(const std::string& text, const std::string& pattern)
{
    return std::regex_search(text, std::regex(pattern));
}

std::string firstMatch(const std::string& text, const std::string& pattern)
{
    std::smatch match;
    return std::regex_search(text, match, std::regex(pattern)) ? match.str() : std::string();
}

std::string replaceAll(const std::string& text, const std::string& pattern, const std::string& with)
{
    return std::regex_replace(text, std::regex(pattern), with);
}

std::vector<std::vector<std::string>> allMatches(const std::string& text, const std::string& pattern)
{
    std::vector<std::vector<std::string>> matches;
    const std::regex re(pattern);
    // Each row holds the whole match first, then its groups in order.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        matches.emplace_back(it->begin(), it->end());
    return matches;
}
