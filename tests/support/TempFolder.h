#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with the
// object and everything in it. A test cannot run without one, so failing to
// make it throws.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "zorpwack-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return mPath; }
    // Writes `bytes` to the file `name` in the folder and returns its path.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const;

private:
    std::string mPath;
};
