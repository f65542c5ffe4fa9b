/*
 * Finds, reads and decodes the window's icon. loadBesideApp locates the picture folder, load reads
 * the file whole within a size limit, and decode turns palette indices into ARGB pixels. The
 * pixels and both sides are filled in only once every check has passed.
 */
#include "app/GameIcon.h"

#include <cstdio>
#include <memory>

#include "gif/CGifReader.h"
#include "platform/files/Directory.h"
#include "platform/files/Entry.h"
#include "platform/files/File.h"
#include "platform/picture/ColorMap.h"

namespace {

// Far more than any icon needs, and little enough to read whole.
constexpr off_t kLargestFile = 1 << 20;
// Also keeps width * height in decode at 1048576 or less, well within an int.
constexpr int kLargestSide = 1024;

void reportDamage(const std::string& path, const std::string& why)
{
    std::fprintf(stderr, "zorpwack: cannot use the window icon: %s: %s\n", path.c_str(), why.c_str());
}

}  // namespace

bool GameIcon::loadBesideApp()
{
    // Each lookup feeds the next, from executable to its folder to the picture folder, and the
    // first failure ends the chain.
    platform::Entry self;
    platform::Entry folderEntry;
    platform::Directory folder;
    platform::Entry imgEntry;
    platform::Directory img;
    // Without its picture folder the game stops anyway, and says so.
    return platform::Entry::AppFile(self) == platform::kOk && self.GetParent(folderEntry) == platform::kOk
           && folder.SetTo(folderEntry) == platform::kOk && folder.FindEntry("zorpwack_img", imgEntry) == platform::kOk
           && img.SetTo(imgEntry) == platform::kOk && load(img);
}

bool GameIcon::load(const platform::Directory& folder)
{
    platform::Entry entry;
    if (folder.FindEntry(kFileName, entry) != platform::kOk)
        return false;  // not installed: the desktop's own icon will do
    platform::File file;
    off_t size = 0;
    if (file.SetTo(entry) != platform::kOk || file.GetSize(size) != platform::kOk) {
        reportDamage(entry.Path(), "not a regular file that can be read");
        return false;
    }
    // Checked before the buffer is allocated, so the file's size can't demand more than 1 MiB.
    if (size > kLargestFile) {
        reportDamage(entry.Path(), "file too large for an icon");
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // A short read counts as an error too, for instance when the file shrank after GetSize.
    if (file.Read(bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        reportDamage(entry.Path(), "read error");
        return false;
    }
    std::string why;
    if (!decode(bytes, why)) {
        reportDamage(entry.Path(), why);
        return false;
    }
    return true;
}

bool GameIcon::decode(const std::vector<uint8_t>& bytes, std::string& why)
{
    // Cleared first, so a refused picture leaves an empty icon of 0 by 0 even after an earlier
    // success.
    mPixels.clear();
    mWidth = mHeight = 0;
    // The picture fills the GIF's logical screen, whose size the header holds.
    if (bytes.size() < 10) {
        why = "not a GIF picture";
        return false;
    }
    // Low byte first: bytes 44 and 1 give 44 + 256 = 300.
    const int width = bytes[6] | bytes[7] << 8;
    const int height = bytes[8] | bytes[9] << 8;
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide) {
        why = "not a picture of icon size";
        return false;
    }
    unsigned char* decoded = nullptr;
    int32_t count = 0;
    unsigned char palette[768] = {};
    const bool ok = CGifReader().decoder(bytes.data(), int32_t(bytes.size()), decoded, count, palette);
    // Takes ownership before the result is tested, so every return below frees the pixels.
    std::unique_ptr<unsigned char[], CGifReader::FreePixels> indices(decoded);
    if (!ok) {
        why = "not a GIF picture the game can read";
        return false;
    }
    // The loop and the icon's users rely on this match: a 32 by 32 picture must give 1024 indices.
    if (count != width * height) {
        why = "the picture does not fill its screen";
        return false;
    }
    mPixels.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const unsigned char index = indices[i];
        // The highest index, 255, reaches bytes 765 to 767, the last of the palette.
        const unsigned char* rgb = &palette[3 * index];
        // The transparent index becomes 0, with no alpha; other colours are opaque, so 255, 128, 0
        // gives 0xFFFF8000.
        mPixels[size_t(i)] = index == platform::kTransparent8Bit
                                 ? 0
                                 : 0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
    }
    mWidth = width;
    mHeight = height;
    return true;
}
