#pragma once

// The game's four objects, one of each for the whole process. Each is null
// outside its lifetime; nothing but their owners sets them.
class CApplication;
class CMoteur;
class CThread;
class CVideo;

// Made on the stack by zorpwackMain, which sets it; cleared by the
// application's destructor.
extern CApplication* gApplication;
// Created by CApplication::init, in this order: gMoteur, gVideo, gThreadMoteur.
// Deleted by the application's destructor once its windows are closed:
// gThreadMoteur first (nothing posts to the engine any more), then gMoteur,
// then gVideo (which the engine draws through).
extern CMoteur* gMoteur;
extern CVideo* gVideo;
extern CThread* gThreadMoteur;
