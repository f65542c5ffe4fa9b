/*
 * Zorpwack end-of-game add-on.
 *
 * When the last zorp of a game is dead, Zorpwack looks for a file named
 * "zorpwack_end" in the folder "zorpwack_addon" beside its executable. If it is
 * a shared object exporting the C function below, Zorpwack calls it once, on
 * its application thread, with the game's result, then unloads it; the game's
 * own end-of-game alert is not shown. If the file is missing or unusable, the
 * alert is shown instead.
 *
 * Build one with:
 *   cc -shared -fPIC -o zorpwack_end my_addon.c
 * and copy it to zorpwack_addon/zorpwack_end.
 */
#ifndef ZORPWACK_ADDON_H
#define ZORPWACK_ADDON_H

#ifdef __cplusplus
extern "C" {
#endif

/* zorps: the number of zorps of the finished game; shots: the shots fired.
 * The return value is ignored. Keep it short: the game waits for it. */
long zorpwack_end_game(long zorps, long shots);

#ifdef __cplusplus
}
#endif

#endif
