// libFuzzer target: any bytes through the settings' reader. What it takes,
// it must write back in a text that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Settings settings;
    std::string why;
    if (!settings.parse(std::string_view(reinterpret_cast<const char*>(data), size), why))
        return 0;
    Settings again;
    if (!again.parse(settings.format(), why) || !(again == settings))
        std::abort();
    return 0;
}
