#include <cstdio>

#include "app/Options.h"
#include "app/ZorpwackMain.h"

int main(int argc, char** argv, char**)
{
    // Trace lines must reach a pipe at once, even if a sanitizer ends the process.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options options;
    if (!options.parse(argc, argv))
        return options.exitStatus();
    return zorpwackMain(options);
}
