// mkassets OUTDIR [ICONDIR]: writes the game's pictures and its window icon
// into OUTDIR/zorpwack_img, its sounds into OUTDIR/zorpwack_sound, and, when
// ICONDIR is given, the desktop icons as ICONDIR/<size>x<size>.png. The same
// input gives the same bytes.
#include <cstdio>
#include <string>

#include "Icons.h"
#include "Pictures.h"
#include "Sounds.h"

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTDIR [ICONDIR]\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    if (!writePictures(out + "/zorpwack_img") || !writeWindowIcon(out + "/zorpwack_img/zorpwack_icon.gif") ||
        !writeSounds(out + "/zorpwack_sound"))
        return 1;
    if (argc == 3 && !writeIcons(argv[2]))
        return 1;
    return 0;
}
