// In the browser, which loads no code at run time, the hall of fame is
// linked into the game: the game finds it by the name of its file in the
// add-on folder, as it would load it, and calls it the same way.
#include "platform/files/AddOn.h"
#include "zorpwack_addon.h"

namespace {

[[maybe_unused]] const bool kLinked =
    (platform::link_add_on("zorpwack_end", {{"zorpwack_end_game", reinterpret_cast<void*>(&zorpwack_end_game)},
                                            {"zorpwack_show_fame", reinterpret_cast<void*>(&zorpwack_show_fame)}}),
     true);

}  // namespace
