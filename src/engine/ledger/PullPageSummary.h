#pragma once

#include <QtCore/QtGlobal>

/** What one pulled page (or one retry of parked events) did with its events. */
struct PullPageSummary
{
    /** A snapshot was written, a field backfill applied or a purge carried out. */
    qint64 applied = 0;
    /** Local operations are open, so the server state went to the record's shadow. */
    qint64 deferred = 0;
    /** The echo of one of this device's own open operations. */
    qint64 acknowledged = 0;
    qint64 parked = 0;
    /** Nothing to do: stale, already settled, tombstoned, or the local edit wins. */
    qint64 skipped = 0;

    friend bool operator==(const PullPageSummary &, const PullPageSummary &) = default;
};
