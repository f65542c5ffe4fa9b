#include "support/TestSupport.h"

#include <fstream>
#include <iterator>

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> readBytes(const std::string& path)
{
    const std::string bytes = readFile(path);
    return {bytes.begin(), bytes.end()};
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bool(out.flush());
}

size_t countOf(const std::string& text, const std::string& what)
{
    size_t count = 0;
    if (what.empty())
        return count;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}
