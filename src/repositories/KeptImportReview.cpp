#include "repositories/KeptImportReview.h"

#include "persistence/model/ImportSourceRecordMO.h"
#include "persistence/store/RowScan.h"
#include "persistence/store/StoreContext.h"

const KeptImportReview::Rows &KeptImportReview::rows(StoreContext &context)
{
    try {
        const std::optional<QList<qint64>> changed =
            m_stamp ? context.changedRowsSince(ImportSourceRecordMO::entityName, *m_stamp)
                    : std::nullopt;
        const qint64 stamp = context.changeStamp(ImportSourceRecordMO::entityName);
        if (!changed) {
            m_rows = read(context, std::nullopt);
        } else if (!changed->isEmpty()) {
            for (const qint64 rowId : *changed)
                m_rows.erase(rowId);
            Rows fresh = read(context, changed);
            m_rows.merge(fresh);
        }
        m_stamp = stamp;
    } catch (...) {
        // A damaged row keeps failing until it is read whole again.
        m_rows.clear();
        m_stamp.reset();
        throw;
    }
    return m_rows;
}

KeptImportReview::Rows KeptImportReview::read(StoreContext &context,
                                              const std::optional<QList<qint64>> &rowIds)
{
    RowScan scan = rowIds ? context.scan(ImportSourceRecordMO::entityName,
                                         ImportSourceRecordMO::scanColumns(), *rowIds)
                          : context.scan(ImportSourceRecordMO::entityName,
                                         ImportSourceRecordMO::scanColumns());
    Rows rows;
    while (scan.next()) {
        ImportSourceRecordSnapshot record = ImportSourceRecordMO::makeSnapshot(scan);
        Row &row = rows[scan.rowId()];
        row.resolution = record.resolution;
        if (record.resolution == SourceResolution::Deferred || record.pendingChange)
            row.listed = std::make_unique<const ImportSourceRecordSnapshot>(std::move(record));
    }
    return rows;
}
