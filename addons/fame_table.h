/*
 * The hall of fame: the ten best games, and its file format.
 *
 * The file is UTF-8 text. Its first line is exactly
 *
 *   Zorpwack hall of fame 1
 *
 * followed by at most ten lines, best first, each of four fields separated by
 * one tab and ended by a newline:
 *
 *   shots <TAB> zorps <TAB> when <TAB> name
 *
 *   shots, zorps  decimal digits only, 0 to 2147483647
 *   when          the end of the game in UTC, "YYYY-MM-DDTHH:MM:SSZ"
 *   name          the player's login name: 1 to 32 bytes, none of them a
 *                 control character (tabs and newlines included)
 *
 * Lines are ordered by shots, fewest first; equal shots by time, earliest
 * first. Anything else (a missing header, a stray byte, an eleventh line, a
 * missing final newline, lines out of order) makes the file damaged.
 */
#ifndef FAME_TABLE_H
#define FAME_TABLE_H

#include <stddef.h>

#define FAME_SIZE 10
#define FAME_NAME_MAX 32
#define FAME_WHEN_LENGTH 20
#define FAME_NUMBER_MAX 2147483647L
/* Far above the largest table the format allows. */
#define FAME_FILE_MAX 4096

struct fame_entry {
    long shots;
    long zorps;
    char when[FAME_WHEN_LENGTH + 1];
    char name[FAME_NAME_MAX + 1];
};

struct fame_table {
    int count;
    /* One more than kept, while a new result finds its place. */
    struct fame_entry entries[FAME_SIZE + 1];
};

/* 0 when the bytes are a table in the format above, -1 when they are not. */
int fame_parse(const char* text, size_t length, struct fame_table* table);

/* Writes the table in the file format; returns the length, or -1 when it
 * does not fit in `size` bytes. */
int fame_format(const struct fame_table* table, char* out, size_t size);

/* Places the entry after every game with as few shots and keeps the ten
 * best. Returns the entry's index, FAME_SIZE when it did not make the table. */
int fame_insert(struct fame_table* table, const struct fame_entry* entry);

/* A login name the format can hold: control characters become '?', the
 * name is cut to FAME_NAME_MAX bytes at a character boundary, and an empty
 * one becomes "unknown". `out` holds FAME_NAME_MAX + 1 bytes. */
void fame_clean_name(const char* raw, char* out);

/* The time `t` (seconds since 1970) in the format of the `when` field;
 * 0 on success, -1 when its year does not have four digits. */
int fame_when(long long t, char* out);

/* The `when` field shown in local time, "YYYY-MM-DD HH:MM". */
void fame_local_time(const char* when, char* out, size_t size);

#endif
