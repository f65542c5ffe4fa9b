// giflib_dump IN.gif OUT.pgm
// What gifdump does, done with giflib the way its users usually do it: the
// whole file slurped, the first image's colour indices written as a binary
// PGM. The peer of gifdump in bench/gifdump-vs-giflib.sh; never installed.
#include <gif_lib.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: giflib_dump IN.gif OUT.pgm\n");
        return 1;
    }
    int error = 0;
    GifFileType* gif = DGifOpenFileName(argv[1], &error);
    if (!gif || DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
        std::fprintf(stderr, "giflib_dump: cannot decode %s\n", argv[1]);
        if (gif)
            DGifCloseFile(gif, &error);
        return 1;
    }
    const SavedImage& image = gif->SavedImages[0];
    const int width = image.ImageDesc.Width;
    const int height = image.ImageDesc.Height;
    std::FILE* out = std::fopen(argv[2], "wb");
    bool written = out != nullptr;
    if (written) {
        written = std::fprintf(out, "P5\n%d %d\n255\n", width, height) > 0
                  && std::fwrite(image.RasterBits, 1, size_t(width) * size_t(height), out) == size_t(width) * size_t(height);
        written = std::fclose(out) == 0 && written;
    }
    DGifCloseFile(gif, &error);
    if (!written) {
        std::fprintf(stderr, "giflib_dump: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
