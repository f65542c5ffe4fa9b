#include "Sounds.h"

// The sounds are synthesized by the sound work in progress; nothing is written yet.
bool writeSounds(const std::string&)
{
    return true;
}
