/*
 * Keeping the hall of fame on disk: $XDG_DATA_HOME/zorpwack/hall-of-fame
 * (~/.local/share/zorpwack/hall-of-fame when that variable is unset or not
 * an absolute path).
 *
 * A record is never lost or half written: under an advisory lock on
 * "hall-of-fame.lock" (so that games ending at once each add theirs), the
 * table is read, the new result placed, and the whole table written to
 * "hall-of-fame.new" (created afresh, never through a link), flushed to disk
 * and renamed over the old file; then the folder is flushed. A failure at
 * any step leaves the old file as it was. A damaged or foreign file is kept
 * aside as "hall-of-fame.damaged-YYYYMMDD-HHMMSS" and a new table begins.
 */
#ifndef FAME_STORE_H
#define FAME_STORE_H

#include <limits.h>

#include "fame_table.h"

struct fame_outcome {
    /* The table as saved, or as it would have been. */
    struct fame_table table;
    /* Index of the new result in it; FAME_SIZE when it did not make it. */
    int rank;
    /* 1 when the file now holds the table. */
    int saved;
    /* Why it was not saved, or what went wrong after; empty when all went well. */
    char problem[PATH_MAX + 256];
    /* Where a damaged file was kept; empty when there was none. */
    char kept_aside[PATH_MAX + 128];
};

/* Adds the entry to the hall of fame on disk. */
void fame_record(const struct fame_entry* entry, struct fame_outcome* outcome);

enum fame_read_state { FAME_READ_OK, FAME_READ_DAMAGED, FAME_READ_FAILED };

/* Reads the hall of fame on disk and changes nothing, not even a damaged
 * file: FAME_READ_OK with the table (empty while no game has ended),
 * FAME_READ_DAMAGED, or FAME_READ_FAILED with `problem` saying why. */
enum fame_read_state fame_read(struct fame_table* table, char* problem, size_t size);

#endif
