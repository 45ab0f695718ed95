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
 * A read on another connection starts from the kept rows too (start(), advance(), keep()).
 */
class KeptImportReview
{
public:
    struct Row
    {
        SourceResolution resolution = SourceResolution::Imported;
        /** The record itself when it is deferred or has a pending change; most rows are not. */
        std::shared_ptr<const ImportSourceRecordSnapshot> listed;
    };
    using Rows = std::map<qint64, Row>;

    /** Kept rows and what to read to bring them up to a change stamp. */
    struct Start
    {
        std::shared_ptr<const Rows> rows;
        /** The rows to read again; none: every row. */
        std::optional<QList<qint64>> changed;
        qint64 stamp = 0;
    };

    /** Outside a commit only. Throws CRMError::corruptRecord and keeps nothing then. */
    const Rows &rows(StoreContext &context);
    /** Outside a commit, on the thread of `context`: where a read on another connection starts. */
    Start start(const StoreContext &context) const;
    /**
     * On any thread, over a connection that sees at least the stamp's saves: the rows brought
     * up to date, with nothing left to read. Throws like rows().
     */
    static Start advance(const Start &start, StoreContext &reader);
    /** Back on the thread of start(): takes rows advanced elsewhere unless newer ones are kept. */
    void keep(const Start &advanced);
    /** The rows with these ids, or every row, read afresh. */
    static Rows read(StoreContext &context, const std::optional<QList<qint64>> &rowIds);

private:
    std::optional<qint64> m_stamp;
    std::shared_ptr<const Rows> m_rows = std::make_shared<const Rows>();
};
