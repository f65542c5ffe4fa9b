#pragma once

// The whole game, as main runs it: start-up, the message loop, the quit.
// Returns 0 in every case.
int zorpwackMain();
