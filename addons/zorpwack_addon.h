/*
 * Zorpwack end-of-game add-on.
 *
 * When the last zorp of a game is dead, Zorpwack looks for a file named
 * "zorpwack_end" in the folder "zorpwack_addon" beside its executable. If it is
 * a shared object exporting the C function zorpwack_end_game, Zorpwack calls
 * it once, on its application thread, with the game's result, then unloads
 * it; the game's own end-of-game alert is not shown. If the file is missing
 * or unusable, the alert is shown instead.
 *
 * The add-on may also show a hall of fame at any time: see
 * zorpwack_show_fame below. To know whether it does, the game loads the
 * add-on once as it starts, looks the function up and unloads it again, so
 * loading an add-on must do nothing by itself (no constructors with effects).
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

/*
 * Optional. An add-on that keeps results may export this too: the game's
 * menu then offers "Hall of Fame...", greyed out for an add-on without it.
 * When the player chooses it, the game loads the add-on, calls this once on
 * its application thread, then unloads it. Show what you keep, for instance
 * through zorpwack_show_alert (below), and return; the return value is
 * ignored. Keep it short: the game waits for it, as for zorpwack_end_game.
 */
long zorpwack_show_fame(void);

/*
 * Exported by the game for its add-ons: shows the game's own alert with the
 * title, the text and one button, and returns when the player has dismissed
 * it. Call it only from zorpwack_end_game or zorpwack_show_fame, on the
 * thread that runs it: the game handles nothing else while the alert is up,
 * as with its own end alert.
 *
 * Games older than this function lack it, and an add-on that calls it
 * directly would not load there. Look it up at run time instead, and fall
 * back to something else (standard output) when it is not there:
 *
 *   #define _GNU_SOURCE
 *   #include <dlfcn.h>
 *   zorpwack_show_alert_function show =
 *       (zorpwack_show_alert_function)dlsym(RTLD_DEFAULT, "zorpwack_show_alert");
 *   if (show)
 *       show("My add-on", "Hello");
 */
void zorpwack_show_alert(const char* title, const char* text);
typedef void (*zorpwack_show_alert_function)(const char* title, const char* text);

#ifdef __cplusplus
}
#endif

#endif
