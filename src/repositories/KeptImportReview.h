#pragma once

#include "domain/legacy/ImportSourceRecordSnapshot.h"

#include <QtCore/QList>

#include <map>
#include <memory>
#include <optional>

class StoreContext;

/**
 * The import records as the review list counts and lists them, kept by row id between saves:
 * a save makes it decode again only the rows it inserted, changed or deleted, or all of them
 * when the store cannot tell which. Every row is decoded once, so a damaged one is still found.
 */
class KeptImportReview
{
public:
    struct Row
    {
        SourceResolution resolution = SourceResolution::Imported;
        /** The record itself when it is deferred or has a pending change; most rows are not. */
        std::unique_ptr<const ImportSourceRecordSnapshot> listed;
    };
    using Rows = std::map<qint64, Row>;

    /** Outside a commit only. Throws CRMError::corruptRecord and keeps nothing then. */
    const Rows &rows(StoreContext &context);
    /** The rows with these ids, or every row, read afresh. */
    static Rows read(StoreContext &context, const std::optional<QList<qint64>> &rowIds);

private:
    std::optional<qint64> m_stamp;
    Rows m_rows;
};
