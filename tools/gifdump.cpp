// gifdump [--screen] IN.gif OUT.pgm
// Decodes the first image of a GIF and writes its pixel values as a binary
// PGM: the file's colour indices, or with --screen the screen colour map's.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gif/CGifReader.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: gifdump [--screen] IN.gif OUT.pgm\n");
    return 1;
}

// The decoder hands back the pixel count only; the image's width and
// height are the reader's.
class SizedReader : public CGifReader {
public:
    int32_t width() const { return mImageWidth; }
    int32_t height() const { return mImageHeight; }
};

// The whole file in one buffer, read in one go (the buffer is not cleared
// first: the read fills it); false when it can't be read or is too large
// for the decoder.
bool readWhole(const char* path, std::unique_ptr<unsigned char[]>& bytes, int32_t& length)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= INT32_MAX;
    if (ok) {
        length = int32_t(st.st_size);
        bytes = std::make_unique_for_overwrite<unsigned char[]>(size_t(length));
        size_t done = 0;
        while (ok && done < size_t(length)) {
            const ssize_t n = read(fd, bytes.get() + done, size_t(length) - done);
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            done += ok ? size_t(n) : 0;
        }
    }
    close(fd);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    bool screen = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screen") == 0)
            screen = true;
        else
            paths.emplace_back(argv[i]);
    }
    if (paths.size() != 2)
        return usage();

    std::unique_ptr<unsigned char[]> file;
    int32_t length = 0;
    if (!readWhole(paths[0].c_str(), file, length)) {
        std::fprintf(stderr, "gifdump: cannot read %s\n", paths[0].c_str());
        return 1;
    }

    unsigned char palette[768];
    unsigned char* decoded = nullptr;
    int32_t size = 0;
    SizedReader reader;
    if (!reader.decoder(file.get(), length, decoded, size, screen ? nullptr : palette)) {
        std::fprintf(stderr, "gifdump: cannot decode %s\n", paths[0].c_str());
        return 1;
    }
    const std::unique_ptr<unsigned char[], CGifReader::FreePixels> pixels(decoded);

    std::FILE* out = std::fopen(paths[1].c_str(), "wb");
    bool written = out != nullptr;
    if (written) {
        written = std::fprintf(out, "P5\n%d %d\n255\n", int(reader.width()), int(reader.height())) > 0
                  && std::fwrite(pixels.get(), 1, size_t(size), out) == size_t(size);
        written = std::fclose(out) == 0 && written;
    }
    if (!written) {
        std::remove(paths[1].c_str());
        std::fprintf(stderr, "gifdump: cannot write %s\n", paths[1].c_str());
        return 1;
    }
    return 0;
}
