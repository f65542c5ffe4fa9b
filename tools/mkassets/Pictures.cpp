#include "Pictures.h"

// The pictures are drawn by the art work in progress; nothing is written yet.
bool writePictures(const std::string&)
{
    return true;
}
