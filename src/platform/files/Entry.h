#pragma once
#include <memory>
#include <string>

#include "platform/core/Status.h"

namespace platform {

// A name in a folder, found without following links. It keeps the folder it
// was found in open, so opening it later cannot be redirected by a rename of
// a folder above it.
class Entry {
public:
    Entry() = default;

    // The running executable's own file; in the browser, where the program
    // is no file, "zorpwack" in kWebGameFolder.
    static status_t AppFile(Entry& out);
    static constexpr const char* kWebGameFolder = "/zorpwack";
    // The entry an absolute path names; its last component is not followed.
    status_t SetTo(const std::string& path);

    bool IsValid() const { return !mPath.empty(); }
    bool IsLink() const { return mIsLink; }
    bool IsDirectory() const { return mIsDirectory; }
    const std::string& Path() const { return mPath; }
    const std::string& Leaf() const { return mLeaf; }

    // The folder that holds this entry.
    status_t GetParent(Entry& parent) const;

private:
    friend class Directory;
    friend class File;
    friend int32_t load_add_on(const Entry& entry);

    std::shared_ptr<int> mFolderFd;  // the folder found in, or null: open by path
    std::string mLeaf;
    std::string mPath;
    bool mIsLink = false;
    bool mIsDirectory = false;
};

}  // namespace platform
