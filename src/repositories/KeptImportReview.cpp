#include "repositories/KeptImportReview.h"

#include "base/thread/OffThread.h"
#include "persistence/model/import/ImportSourceRecordMO.h"
#include "persistence/store/RowScan.h"
#include "persistence/store/StoreContext.h"


namespace {

// A batch's copied columns take a few megabytes at most; a thread gets a chunk worth starting.
constexpr std::size_t decodeBatch = 1024;
constexpr std::size_t decodeChunk = 128;

using ScannedBatch = std::vector<std::pair<qint64, QList<StoreValue>>>;

/** The next rows of the scan, up to a batch, with their columns copied out. */
ScannedBatch scannedBatch(RowScan &scan)
{
    const int columns = int(ImportSourceRecordMO::scanColumns().size());
    ScannedBatch batch;
    batch.reserve(decodeBatch);
    while (batch.size() < decodeBatch && scan.next()) {
        QList<StoreValue> values;
        values.reserve(columns);
        for (int column = 0; column < columns; ++column)
            values.append(scan.value(column));
        batch.emplace_back(scan.rowId(), std::move(values));
    }
    return batch;
}

std::vector<KeptImportReview::Row> decodedBatch(const ScannedBatch &batch)
{
    std::vector<KeptImportReview::Row> decoded(batch.size());
    OffThread::forEachChunk(batch.size(), decodeChunk, [&](size_t first, size_t end) {
        for (size_t i = first; i < end; ++i) {
            ImportSourceRecordSnapshot record = ImportSourceRecordMO::makeSnapshot(batch[i].second);
            decoded[i].resolution = record.resolution;
            if (record.resolution == SourceResolution::Deferred || record.pendingChange)
                decoded[i].listed = std::make_shared<const ImportSourceRecordSnapshot>(std::move(record));
        }
    });
    return decoded;
}

} // namespace

const KeptImportReview::Rows &KeptImportReview::rows(StoreContext &context)
{
    try {
        const Start advanced = advance(start(context), context);
        m_rows = advanced.rows;
        m_stamp = advanced.stamp;
    } catch (...) {
        // A damaged row keeps failing until it is read whole again.
        m_rows = std::make_shared<const Rows>();
        m_stamp.reset();
        throw;
    }
    return *m_rows;
}

KeptImportReview::Start KeptImportReview::start(const StoreContext &context) const
{
    const std::optional<QList<qint64>> changed =
        m_stamp ? context.changedRowsSince(ImportSourceRecordMO::entityName, *m_stamp) : std::nullopt;
    return {m_rows, changed, context.changeStamp(ImportSourceRecordMO::entityName)};
}

KeptImportReview::Start KeptImportReview::advance(const Start &start, StoreContext &reader)
{
    if (start.changed && start.changed->isEmpty())
        return start;
    if (!start.changed)
        return {std::make_shared<const Rows>(read(reader, std::nullopt)), QList<qint64>(), start.stamp};
    Rows rows = *start.rows;
    for (const qint64 rowId : *start.changed)
        rows.erase(rowId);
    Rows fresh = read(reader, start.changed);
    rows.merge(fresh);
    return {std::make_shared<const Rows>(std::move(rows)), QList<qint64>(), start.stamp};
}

void KeptImportReview::keep(const Start &advanced)
{
    if (advanced.changed && !advanced.changed->isEmpty())
        return;
    if (m_stamp && *m_stamp >= advanced.stamp)
        return;
    m_rows = advanced.rows;
    m_stamp = advanced.stamp;
}

KeptImportReview::Rows KeptImportReview::read(StoreContext &context,
                                              const std::optional<QList<qint64>> &rowIds)
{
    RowScan scan = rowIds ? context.scan(ImportSourceRecordMO::entityName,
                                         ImportSourceRecordMO::scanColumns(), *rowIds)
                          : context.scan(ImportSourceRecordMO::entityName,
                                         ImportSourceRecordMO::scanColumns());
    Rows rows;
    const auto keep = [&rows](const ScannedBatch &batch, std::vector<Row> decoded) {
        for (size_t i = 0; i < batch.size(); ++i)
            rows[batch[i].first] = std::move(decoded[i]);
    };
    // Decoding the records' JSON is most of the time: while a few threads decode one batch,
    // this one reads the next from the store.
    ScannedBatch batch = scannedBatch(scan);
    while (batch.size() == decodeBatch) {
        OffThread::Pending<std::vector<Row>> decoding([&batch] { return decodedBatch(batch); });
        ScannedBatch next;
        try {
            next = scannedBatch(scan);
        } catch (...) {
            // A damaged row read before is told first, as a read row by row would.
            decoding.take();
            throw;
        }
        keep(batch, decoding.take());
        batch = std::move(next);
    }
    keep(batch, decodedBatch(batch));
    return rows;
}
