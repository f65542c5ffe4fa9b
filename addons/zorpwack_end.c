/* The hall-of-fame add-on: records each finished game in the hall of fame
 * and shows the end alert with the ten best games; shows them at any time
 * too, from the game's menu. */
#include <dlfcn.h>
#include <limits.h>
#include <pwd.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "fame_store.h"
#include "zorpwack_addon.h"

/* Takes the shots first and the zorps second, the reverse of the parameters of zorpwack_end_game. */
static const char end_text[] =
    "All zorps have been exterminated !\n\nGreat !\nBeside that, it tooks you only %ld shoots\n"
    "to kick these damned %ld zorps.\n\nHey, Joe, you're a true geek !";

/* An alert's text as it grows. `bytes` stays terminated at `used`, which is kept below the size of
   the array. */
struct text {
    char bytes[8192];
    size_t used;
};

/* Appends formatted text; what does not fit is cut off, and later calls then add nothing. */
static void add(struct text* t, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(t->bytes + t->used, sizeof t->bytes - t->used, format, args);
    va_end(args);
    /* vsnprintf returns the full length wanted, so the step is capped at what was stored. With 100
       bytes left and 150 wanted, `used` grows by 99, up to the terminator. */
    if (n > 0)
        t->used += (size_t)n < sizeof t->bytes - t->used ? (size_t)n : sizeof t->bytes - t->used - 1;
}

static void login_name(char* out)
{
    const char* name = getenv("LOGNAME");
    struct passwd pw;
    struct passwd* found = NULL;
    char buffer[4096];
    /* An empty LOGNAME counts as unset. If there is no password entry either, fame_clean_name
       turns the null or empty name into "unknown". */
    if ((!name || !*name) && getpwuid_r(geteuid(), &pw, buffer, sizeof buffer, &found) == 0 && found)
        name = found->pw_name;
    /* The name may point into `buffer`, so it is copied out before this function returns. */
    fame_clean_name(name, out);
}

/* The table's lines, the one at `marked` (if any) pointed at. */
static void add_entries(struct text* t, const struct fame_table* table, int marked)
{
    for (int i = 0; i < table->count; ++i) {
        const struct fame_entry* e = &table->entries[i];
        char when[64];
        fame_local_time(e->when, when, sizeof when);
        /* A `marked` of -1 or FAME_SIZE matches no row, so no line is pointed at. */
        add(t, "%2d. %ld shots, %ld zorps, %s, %s%s\n", i + 1, e->shots, e->zorps, e->name, when,
            i == marked ? "   <== this game" : "");
    }
}

static void add_table(struct text* t, const struct fame_outcome* o, long shots)
{
    add(t, "\n\nHall of fame\n");
    add_entries(t, &o->table, o->rank);
    if (o->kept_aside[0])
        add(t, "\nThe hall of fame was damaged: it is kept as %s and a new one has begun.\n", o->kept_aside);
    if (o->rank < FAME_SIZE) {
        add(t, "\nThis game is number %d in the hall of fame.", o->rank + 1);
    } else {
        /* A game misses only when the table is full, so the last entry exists. Equal shots lose to
           an earlier game, hence the + 1: against a last entry of 50 shots, a game of 50 missed by
           1 and one of 53 by 4. */
        const long missed = shots - o->table.entries[FAME_SIZE - 1].shots + 1;
        add(t, "\nThis game missed the hall of fame by %ld shot%s.", missed, missed == 1 ? "" : "s");
    }
    if (!o->saved)
        add(t, "\nThis result could not be saved (%s).", o->problem);
    else if (o->problem[0])
        add(t, "\nThe result was saved, but %s.", o->problem);
}

/* The game's own alert where the game has it; older games lack the
 * function, and the text goes to standard output there. Linked into the
 * game, as in the browser, the add-on has it for sure. */
static void show(const char* title, const char* text)
{
#ifdef __EMSCRIPTEN__
    zorpwack_show_alert_function show_alert = zorpwack_show_alert;
#else
    zorpwack_show_alert_function show_alert = (zorpwack_show_alert_function)dlsym(RTLD_DEFAULT, "zorpwack_show_alert");
#endif
    if (show_alert) {
        show_alert(title, text);
    } else {
        printf("%s\n%s\n", title, text);
        fflush(stdout);
    }
}

__attribute__((visibility("default"))) long zorpwack_end_game(long zorps, long shots)
{
    struct text t;
    t.used = 0;
    t.bytes[0] = '\0';
    add(&t, end_text, shots, zorps);
    /* Larger or negative numbers would be written to the file but refused by fame_parse, which
       would make the whole table damaged at the next read. */
    if (zorps < 0 || shots < 0 || zorps > FAME_NUMBER_MAX || shots > FAME_NUMBER_MAX) {
        add(&t, "\n\nThese numbers can't be a game's: the result was not recorded.");
    } else {
        struct fame_entry entry;
        entry.shots = shots;
        entry.zorps = zorps;
        login_name(entry.name);
        /* The replacement has the form the file requires, so the game can still be recorded; among
           equal shots such a date ranks early. */
        if (fame_when((long long)time(NULL), entry.when) != 0)
            strcpy(entry.when, "1970-01-01T00:00:00Z");
        struct fame_outcome outcome;
        fame_record(&entry, &outcome);
        add_table(&t, &outcome, shots);
    }
    /* Shown last: the alert waits for the player, and by then the attempt to save is over. */
    show("Zorpwack End", t.bytes);
    return 0;
}

__attribute__((visibility("default"))) long zorpwack_show_fame(void)
{
    struct text t;
    t.used = 0;
    t.bytes[0] = '\0';
    struct fame_table table;
    char problem[PATH_MAX + 256];
    add(&t, "Hall of fame\n");
    /* `problem` is worth showing only in the failed case. An empty table adds its own sentence and
       then no rows. */
    switch (fame_read(&table, problem, sizeof problem)) {
    case FAME_READ_OK:
        if (table.count == 0)
            add(&t, "\nNo game has ended yet: the ten best games will be here.");
        add_entries(&t, &table, -1);
        break;
    case FAME_READ_DAMAGED:
        add(&t, "\nThe hall of fame is damaged: the end of the next game keeps it aside and begins a new one.");
        break;
    case FAME_READ_FAILED:
        add(&t, "\nThe hall of fame could not be read (%s).", problem);
        break;
    }
    show("Zorpwack Hall of Fame", t.bytes);
    return 0;
}
