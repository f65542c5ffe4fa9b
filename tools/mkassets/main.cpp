// mkassets OUTDIR: writes the game's pictures into OUTDIR/zorpwack_img and its
// sounds into OUTDIR/zorpwack_sound. The same input gives the same bytes.
#include <cstdio>
#include <string>

#include "Pictures.h"
#include "Sounds.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    if (!writePictures(out + "/zorpwack_img") || !writeSounds(out + "/zorpwack_sound"))
        return 1;
    return 0;
}
