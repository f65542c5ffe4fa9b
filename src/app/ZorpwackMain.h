#pragma once

#include "app/Options.h"

// The whole game, as main runs it: start-up, the message loop, the quit.
// Returns the exit status: 0; 1 for a start-up that failed or a demo that
// the game does not follow to its end; 2 for a demo that can't be recorded
// or played.
int zorpwackMain(const Options& options = Options());
