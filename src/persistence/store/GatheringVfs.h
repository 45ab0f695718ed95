#pragma once

struct sqlite3;

/**
 * An SQLite file system for copying whole stores, over whichever file system is the default
 * when a file is opened. Once the reads of a database file opened read-only and immutable follow
 * each other, they come from a window of 64 KiB read ahead; the writes of a database file opened
 * for writing that follow each other go out together in pieces of 64 KiB. A copy of 4 KiB pages
 * then costs two system calls per 16 pages instead of two per page. Writing is only for a file that no other
 * connection uses meanwhile, such as a new copy.
 *
 * A second one, for a store's own connection, gathers only the frames of its write-ahead log,
 * up to each commit's last: a commit is in the file when it returns, as without it.
 */
namespace GatheringVfs {

/** Its name for sqlite3_open_v2; registered on first use, never as the default. */
const char *name();

/** The store's, for sqlite3_open_v2; registered on first use, never as the default. */
const char *storeName();

/**
 * Writes out what the connection's database file has gathered. Returns SQLITE_OK, or the
 * failure of the first write that failed since the file was opened.
 */
int flush(sqlite3 *db);

} // namespace GatheringVfs
