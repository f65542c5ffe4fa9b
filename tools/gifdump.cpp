// gifdump [--screen] IN.gif OUT.pgm
// Decodes the first image of a GIF and writes its pixel values as a binary
// PGM: the file's colour indices, or with --screen the screen colour map's.
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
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

    std::ifstream in(paths[0], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "gifdump: cannot read %s\n", paths[0].c_str());
        return 1;
    }
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() > size_t(INT32_MAX)) {
        std::fprintf(stderr, "gifdump: %s is too large\n", paths[0].c_str());
        return 1;
    }

    unsigned char palette[768];
    unsigned char* pixels = nullptr;
    int32_t size = 0;
    SizedReader reader;
    if (!reader.decoder(file.data(), int32_t(file.size()), pixels, size, screen ? nullptr : palette)) {
        std::fprintf(stderr, "gifdump: cannot decode %s\n", paths[0].c_str());
        return 1;
    }
    const std::vector<unsigned char> image(pixels, pixels + size);
    delete[] pixels;

    std::ofstream out(paths[1], std::ios::binary | std::ios::trunc);
    out << "P5\n" << reader.width() << ' ' << reader.height() << "\n255\n";
    out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    out.close();
    if (!out) {
        std::remove(paths[1].c_str());
        std::fprintf(stderr, "gifdump: cannot write %s\n", paths[1].c_str());
        return 1;
    }
    return 0;
}
