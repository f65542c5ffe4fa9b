// gifdump [--screen] IN.gif OUT.pgm
// Decodes the first image of a GIF and writes its pixel values as a binary
// PGM: the file's colour indices, or with --screen the screen colour map's.
#include <fcntl.h>
#include <sys/mman.h>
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

// The whole input file, read in one go into one buffer. The buffer's pages
// are mapped all at once up front: faulting them in one by one during the
// read costs more than the decoding.
class InputFile {
public:
    InputFile() = default;
    ~InputFile()
    {
        if (mBytes)
            munmap(mBytes, size_t(mLength));
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // False when the file can't be read or is too large for the decoder.
    bool read(const char* path)
    {
        const int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat st;
        bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= INT32_MAX;
        if (ok && st.st_size > 0) {
            void* bytes = mmap(nullptr, size_t(st.st_size), PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
            ok = bytes != MAP_FAILED;
            if (ok) {
                mBytes = static_cast<unsigned char*>(bytes);
                mLength = int32_t(st.st_size);
            }
        }
        size_t done = 0;
        while (ok && done < size_t(mLength)) {
            const ssize_t n = ::read(fd, mBytes + done, size_t(mLength) - done);
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            done += ok ? size_t(n) : 0;
        }
        close(fd);
        return ok;
    }

    const unsigned char* bytes() const { return mBytes; }
    int32_t length() const { return mLength; }

private:
    unsigned char* mBytes = nullptr;
    int32_t mLength = 0;
};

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

    InputFile file;
    if (!file.read(paths[0].c_str())) {
        std::fprintf(stderr, "gifdump: cannot read %s\n", paths[0].c_str());
        return 1;
    }

    unsigned char palette[768];
    unsigned char* decoded = nullptr;
    int32_t size = 0;
    SizedReader reader;
    if (!reader.decoder(file.bytes(), file.length(), decoded, size, screen ? nullptr : palette)) {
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
