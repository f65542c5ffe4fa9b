#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Status.h"
#include "platform/files/Entry.h"

namespace platform {

// An open folder. Names are looked up in it without following links, and a
// link where a folder or a file is expected is refused.
class Directory {
public:
    Directory() = default;

    // Opens the folder an entry names; a link or a non-folder is refused.
    // On failure errno says why, as for every opening below.
    status_t SetTo(const Entry& entry);
    // Opens the folder `name` beside `file`, in the same folder; `path` is
    // set to the folder's path, for saying which one failed.
    status_t SetToBeside(const Entry& file, const char* name, std::string& path);
    bool IsOpen() const { return mFd != nullptr; }
    const std::string& Path() const { return mPath; }

    // Looks `name` up in this folder (a plain name: no '/', not "." or "..").
    status_t FindEntry(const char* name, Entry& entry) const;

    // Reads the whole regular file `name` of this folder.
    status_t ReadFile(const char* name, std::vector<uint8_t>& bytes) const;

private:
    std::shared_ptr<int> mFd;
    std::string mPath;
};

}  // namespace platform
