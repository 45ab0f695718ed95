#pragma once

#include "domain/legacy/ImportBatchSnapshot.h"
#include "domain/legacy/ImportSourceRecordSnapshot.h"

#include <QtCore/QList>

/** What the import page lists for review: open records, changed sources and earlier runs. */
struct ImportReviewList
{
    /** Deferred records in review order. */
    QList<ImportSourceRecordSnapshot> deferred;
    /** Records with a pending change in review order; a deferred one may be here too. */
    QList<ImportSourceRecordSnapshot> changed;
    /** Newest run first. */
    QList<ImportBatchSnapshot> batches;
    int importedCount = 0;
    int emptyPageCount = 0;

    friend bool operator==(const ImportReviewList &, const ImportReviewList &) = default;
};
