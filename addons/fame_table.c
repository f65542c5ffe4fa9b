/*
 * Converts the hall of fame between its text form and a table in memory, keeps it ranked, and
 * prepares the name and time fields of an entry. Reading is strict: fame_parse accepts just what
 * fame_format writes for a ranked table of valid entries, apart from details such as leading
 * zeros. The formatter checks nothing but the space, so callers have to fill entries through
 * fame_clean_name and fame_when and keep the numbers in range. One comparison decides the order
 * both when a file is checked and when a game is inserted.
 */
#include "fame_table.h"

#include <stdio.h>
#include <string.h>
#include <time.h>

static const char header[] = "Zorpwack hall of fame 1\n";

/* Digits up to `stop`, as a number no larger than FAME_NUMBER_MAX; moves
 * `*at` past them. */
static int parse_number(const char** at, const char* end, char stop, long* value)
{
    const char* p = *at;
    long n = 0;
    /* At least one digit is required, so an empty field or a minus sign is refused. `*at` and
       `*value` change only on success. */
    if (p == end || *p < '0' || *p > '9')
        return -1;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        if (n > FAME_NUMBER_MAX)
            return -1;
    }
    if (p == end || *p != stop)
        return -1;
    *value = n;
    *at = p + 1;
    return 0;
}

/* Returns 1 when all `count` characters are digits and their value lies in the range: "07" passes
   for 1 to 12, "13" does not. The caller makes sure that the bytes exist. */
static int digits(const char* p, int count, int low, int high)
{
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return 0;
        n = n * 10 + (p[i] - '0');
    }
    return n >= low && n <= high;
}

/* Reads 20 bytes and needs no terminator, so callers check the length first. Second 60 allows for
   a leap second. */
static int valid_when(const char* w)
{
    return digits(w, 4, 0, 9999) && w[4] == '-' && digits(w + 5, 2, 1, 12) && w[7] == '-'
           && digits(w + 8, 2, 1, 31) && w[10] == 'T' && digits(w + 11, 2, 0, 23) && w[13] == ':'
           && digits(w + 14, 2, 0, 59) && w[16] == ':' && digits(w + 17, 2, 0, 60) && w[19] == 'Z';
}

static int name_byte(char c)
{
    /* Where char is signed, the bytes of a UTF-8 sequence are negative and would fail the test
       against 0x20 without this cast. */
    const unsigned char b = (unsigned char)c;
    return b >= 0x20 && b != 0x7F;
}

/* Ranks `a` against `b`: fewer shots first, then the earlier game. */
static int compare(const struct fame_entry* a, const struct fame_entry* b)
{
    if (a->shots != b->shots)
        return a->shots < b->shots ? -1 : 1;
    /* Text order is time order here, because the fields have a fixed width and run from year to
       second. */
    return strcmp(a->when, b->when);
}

int fame_parse(const char* text, size_t length, struct fame_table* table)
{
    const char* p = text;
    const char* end = text + length;
    table->count = 0;
    if (length < sizeof header - 1 || memcmp(p, header, sizeof header - 1) != 0)
        return -1;
    p += sizeof header - 1;
    while (p < end) {
        if (table->count == FAME_SIZE)
            return -1;
        /* Filled in place, but counted only after the whole line has passed its checks. */
        struct fame_entry* e = &table->entries[table->count];
        if (parse_number(&p, end, '\t', &e->shots) != 0 || parse_number(&p, end, '\t', &e->zorps) != 0)
            return -1;
        if (end - p < FAME_WHEN_LENGTH + 1 || !valid_when(p) || p[FAME_WHEN_LENGTH] != '\t')
            return -1;
        memcpy(e->when, p, FAME_WHEN_LENGTH);
        e->when[FAME_WHEN_LENGTH] = '\0';
        p += FAME_WHEN_LENGTH + 1;
        size_t n = 0;
        /* `n` may reach FAME_NAME_MAX + 1, which is how a name of 33 bytes is told from one of 32
           and refused below. */
        while (p + n < end && name_byte(p[n]) && n <= FAME_NAME_MAX)
            ++n;
        if (n == 0 || n > FAME_NAME_MAX || p + n == end || p[n] != '\n')
            return -1;
        memcpy(e->name, p, n);
        e->name[n] = '\0';
        p += n + 1;
        if (table->count > 0 && compare(&table->entries[table->count - 1], e) > 0)
            return -1;
        table->count++;
    }
    return 0;
}

int fame_format(const struct fame_table* table, char* out, size_t size)
{
    int n = snprintf(out, size, "%s", header);
    if (n < 0 || (size_t)n >= size)
        return -1;
    size_t used = (size_t)n;
    for (int i = 0; i < table->count; ++i) {
        const struct fame_entry* e = &table->entries[i];
        n = snprintf(out + used, size - used, "%ld\t%ld\t%s\t%s\n", e->shots, e->zorps, e->when, e->name);
        /* snprintf returns the length it wanted, so a value equal to the space left already means
           that the line was cut. */
        if (n < 0 || (size_t)n >= size - used)
            return -1;
        used += (size_t)n;
    }
    return (int)used;
}

int fame_insert(struct fame_table* table, const struct fame_entry* entry)
{
    int at = table->count;
    /* Stops at the first game that is not worse, so a full tie leaves the older record ahead. With
       10, 20 and 30 shots in the table, a later game of 20 goes to index 2. */
    while (at > 0 && compare(&table->entries[at - 1], entry) > 0)
        --at;
    memmove(&table->entries[at + 1], &table->entries[at], (size_t)(table->count - at) * sizeof *entry);
    table->entries[at] = *entry;
    /* The spare slot took the eleventh game; lowering the count drops it. The table must hold at
       most FAME_SIZE games on entry. */
    if (++table->count > FAME_SIZE)
        table->count = FAME_SIZE;
    return at;
}

void fame_clean_name(const char* raw, char* out)
{
    size_t n = 0;
    for (; raw && raw[n] && n < FAME_NAME_MAX; ++n)
        out[n] = name_byte(raw[n]) ? raw[n] : '?';
    /* A name cut inside a UTF-8 sequence loses that sequence's first bytes too. */
    if (raw && ((unsigned char)raw[n] & 0xC0) == 0x80) {
        /* Steps back over the continuation bytes, then over the byte that began the sequence. If
           nothing is left, the name becomes "unknown". */
        while (n > 0 && ((unsigned char)out[n - 1] & 0xC0) == 0x80)
            --n;
        if (n > 0)
            --n;
    }
    if (n == 0) {
        strcpy(out, "unknown");
        return;
    }
    out[n] = '\0';
}

int fame_when(long long t, char* out)
{
    const time_t seconds = (time_t)t;
    struct tm tm;
    char text[64];
    if (gmtime_r(&seconds, &tm) == NULL || strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm) == 0
        || strlen(text) != FAME_WHEN_LENGTH || !valid_when(text))
        return -1;
    memcpy(out, text, FAME_WHEN_LENGTH + 1);
    return 0;
}

void fame_local_time(const char* when, char* out, size_t size)
{
    struct tm tm;
    memset(&tm, 0, sizeof tm);
    tm.tm_year = (when[0] - '0') * 1000 + (when[1] - '0') * 100 + (when[2] - '0') * 10 + (when[3] - '0') - 1900;
    tm.tm_mon = (when[5] - '0') * 10 + (when[6] - '0') - 1;
    tm.tm_mday = (when[8] - '0') * 10 + (when[9] - '0');
    tm.tm_hour = (when[11] - '0') * 10 + (when[12] - '0');
    tm.tm_min = (when[14] - '0') * 10 + (when[15] - '0');
    tm.tm_sec = (when[17] - '0') * 10 + (when[18] - '0');
    const time_t t = timegm(&tm);
    struct tm local;
    /* If the conversion fails, the UTC text is shown instead: "2024-03-05T17:08:09Z" gives
       "2024-03-05 17:08". */
    if (t == (time_t)-1 || localtime_r(&t, &local) == NULL || strftime(out, size, "%Y-%m-%d %H:%M", &local) == 0)
        snprintf(out, size, "%.10s %.5s", when, when + 11);
}
