// In the browser no signal reaches the program: the browser closes a page
// at once, and the game's own quits are all there is.
#include "platform/app/QuitSignals.h"

namespace platform {

QuitSignals::QuitSignals(Application& application, bigtime_t patience) : mApplication(application), mPatience(patience)
{
}

QuitSignals::~QuitSignals() = default;

}  // namespace platform
