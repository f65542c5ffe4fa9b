#include <cstdio>

#include "app/Options.h"
#include "app/ZorpwackMain.h"

int main(int argc, char** argv, char**)
{
    // Trace lines must reach a pipe at once, even if a sanitizer ends the process.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options options;
    switch (options.parse(argc, argv)) {
    case Options::Result::Help:
        return 0;
    case Options::Result::Bad:
        return 2;
    case Options::Result::Run:
        break;
    }
    return zorpwackMain(options);
}
