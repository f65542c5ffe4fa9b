#include <cstdio>

#include "app/ZorpwackMain.h"

int main(int, char**, char**)
{
    // Trace lines must reach a pipe at once, even if a sanitizer ends the process.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return zorpwackMain();
}
