/*
 * Creates a uniquely named folder for a test and deletes it with its contents when the object
 * goes.
 */
#include "support/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "support/TestSupport.h"

TempFolder::TempFolder(const std::string& prefix)
{
    // mkdtemp() replaces the six X in place, so the string itself becomes the path.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    mPath = pattern;
}

TempFolder::~TempFolder()
{
    // Taking an error code keeps remove_all() from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

std::string TempFolder::write(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    const std::string file = mPath + "/" + name;
    writeFile(file, bytes);
    return file;
}
