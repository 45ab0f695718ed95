/*
 * Reads back what imports stored: source records for a visit, pet or client, and a review list of
 * counts, deferred records, pending changes and batches. The importReviewList() overloads end in
 * one assembly function, so they count and sort alike whether the rows were kept or read afresh.
 * For a separate reader the order is importReviewStart(), then the overload that advances that
 * start, then keepImportReview() with the start it returned.
 */
#include "repositories/CRMRepository.h"

#include "persistence/model/import/ImportBatchMO.h"
#include "persistence/model/import/ImportSourceRecordMO.h"
#include "persistence/store/ReadTransaction.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/KeptImportReview.h"


#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Rows are copied into snapshots in the order the store returns them, which sortImportRecords()
// later keeps for ties.
QList<ImportSourceRecordSnapshot> importRecordSnapshots(StoreContext &context,
                                                        const Condition &condition)
{
    QList<ImportSourceRecordSnapshot> records;
    for (const ImportSourceRecordMO *row : context.fetch<ImportSourceRecordMO>(
             FetchRequest(ImportSourceRecordMO::entityName, condition)))
        records.append(row->makeSnapshot());
    return records;
}

/** The only card link used: a visit's records belong to its pet and client as well. */
Condition importCardLink(const std::optional<QUuid> &visitID, const std::optional<QUuid> &petID,
                         const std::optional<QUuid> &clientID)
{
    // The narrowest id wins. With a visit and a pet given, visitID alone is compared, so a record
    // of the same pet but another visit does not match.
    if (visitID)
        return Condition::equals(u"visitID"_s, *visitID);
    if (petID)
        return Condition::equals(u"petID"_s, *petID);
    if (clientID)
        return Condition::equals(u"clientID"_s, *clientID);
    return {};
}

/** Cards go by the day the planner read; records without one come first. */
QString cardImportDay(const ImportSourceRecordSnapshot &record)
{
    // An empty string compares less than a day's text, which is what puts undated records first.
    return record.interpretedVisitDate().value_or(QString());
}

/** Review goes by the day the planner read, else the page's own. */
QString reviewImportDay(const ImportSourceRecordSnapshot &record)
{
    // A page dated 2024-05-03 that the planner read as 2024-03-05 sorts under March. With neither
    // day the key is empty and the record comes first.
    return record.interpretedVisitDate().value_or(record.originals.dateISO.value_or(QString()));
}

// Plain text order is date order for ISO days; rows equal in both keys keep the store's order.
template <typename Day>
void sortImportRecords(QList<ImportSourceRecordSnapshot> &records, Day day)
{
    std::stable_sort(records.begin(), records.end(),
                     [&](const ImportSourceRecordSnapshot &a, const ImportSourceRecordSnapshot &b) {
                         // The page decides only between equal days, so two undated records are
                         // ordered by pageID.
                         const QString dayA = day(a);
                         const QString dayB = day(b);
                         return dayA != dayB ? dayA < dayB : a.pageID < b.pageID;
                     });
}

ImportReviewList importReviewListOf(const KeptImportReview::Rows &rows, StoreContext &context)
{
    ImportReviewList review;
    for (const auto &[rowId, row] : rows) {
        // Both counts are taken before the listed check, so a row without a listed snapshot still
        // counts.
        if (row.resolution == SourceResolution::Imported)
            ++review.importedCount;
        if (row.resolution == SourceResolution::EmptyPage)
            ++review.emptyPageCount;
        if (!row.listed)
            continue;
        if (row.resolution == SourceResolution::Deferred)
            review.deferred.append(*row.listed);
        // This test is independent of the one above: a deferred record with a pending change goes
        // into both lists.
        if (row.listed->pendingChange)
            review.changed.append(*row.listed);
    }
    for (const ImportBatchMO *row :
         context.fetch<ImportBatchMO>(FetchRequest(ImportBatchMO::entityName)))
        review.batches.append(row->makeSnapshot());

    sortImportRecords(review.deferred, reviewImportDay);
    sortImportRecords(review.changed, reviewImportDay);
    std::stable_sort(review.batches.begin(), review.batches.end(),
                     [](const ImportBatchSnapshot &a, const ImportBatchSnapshot &b) {
                         // Newest batch first; batches applied at the same time keep the store's
                         // order.
                         return a.appliedAt > b.appliedAt;
                     });
    return review;
}

} // namespace

QList<ImportSourceRecordSnapshot>
CRMRepository::importSourceRecords(const std::optional<QUuid> &visitID,
                                   const std::optional<QUuid> &petID,
                                   const std::optional<QUuid> &clientID) const
{
    QList<ImportSourceRecordSnapshot> records = importRecordSnapshots(
        m_persistence.context(), importCardLink(visitID, petID, clientID));
    sortImportRecords(records, cardImportDay);
    return records;
}

ImportReviewList CRMRepository::importReviewList() const
{
    StoreContext &context = m_persistence.context();
    // Inside a commit the rows are read afresh and nothing is kept from them.
    std::optional<KeptImportReview::Rows> unsaved;
    if (!storeIsClean())
        unsaved = KeptImportReview::read(context, std::nullopt);
    return importReviewListOf(unsaved ? *unsaved : m_keptImportReview->rows(context), context);
}

// Uses the given context alone and leaves the kept review untouched.
ImportReviewList CRMRepository::importReviewList(StoreContext &context)
{
    // One snapshot for the records and the runs.
    const ReadTransaction snapshot(context);
    return importReviewListOf(KeptImportReview::read(context, std::nullopt), context);
}

KeptImportReview::Start CRMRepository::importReviewStart() const
{
    return m_keptImportReview->start(m_persistence.context());
}

std::pair<ImportReviewList, KeptImportReview::Start>
CRMRepository::importReviewList(StoreContext &reader, const KeptImportReview::Start &start)
{
    // The transaction spans both the advance and the batch fetch, so the list and the returned
    // start describe the same state of the store.
    const ReadTransaction snapshot(reader);
    KeptImportReview::Start advanced = KeptImportReview::advance(start, reader);
    // Must come before the return, which moves advanced and with it the rows read here.
    ImportReviewList list = importReviewListOf(*advanced.rows, reader);
    return {std::move(list), std::move(advanced)};
}

void CRMRepository::keepImportReview(const KeptImportReview::Start &read)
{
    m_keptImportReview->keep(read);
}

