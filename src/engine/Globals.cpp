/*
 * Defines the process-wide object pointers, constant-initialised to null before any dynamic
 * initialiser runs.
 */
#include "engine/Globals.h"

CApplication* gApplication = nullptr;
CMoteur* gMoteur = nullptr;
CVideo* gVideo = nullptr;
CThread* gThreadMoteur = nullptr;
