/*
 * Builds the store the diagnostics benchmarks read: a generated synthetic store with import source
 * records, import packages and outbox rows added in one save. The first call of shared() generates
 * and fills the file in a temporary folder; later calls return the same object. commitClientNote()
 * works on a repository its caller has opened and sets only a client's note, so a benchmark can
 * place a save between two reads without changing import rows.
 */
#include "DiagnosticsBenchStore.h"

#include "persistence/model/ClientMO.h"
#include "persistence/model/CommitContext.h"
#include "persistence/model/import/ImportBatchMO.h"
#include "persistence/model/import/ImportSourceRecordMO.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

void seedDiagnosticsImports(StoreContext &context)
{
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());
    // The source records share this one id as their first and last batch; the packages below get
    // ids of their own.
    const QUuid batch = QUuid::createUuid();
    // Five titles against four resolutions: as 5 and 4 have no common factor, index % 5 and index
    // % 4 meet in all 20 pairs, 500 records each of the 10,000.
    const std::optional<QString> titles[] = {u"Kunden"_s, u"Hunde"_s, u"Katzen"_s, u"Termine"_s,
                                             std::nullopt};
    for (int index = 0; index < DiagnosticsBenchStore::sourceRecords; ++index) {
        auto *row = context.insert<ImportSourceRecordMO>(ImportSourceRecordMO::entityName);
        const QString pageID = u"page-%1"_s.arg(index);
        row->setId(QUuid::createUuid());
        row->setSourceKey(u"notion:D:"_s + pageID);
        row->setSourceSystem(u"notion"_s);
        row->setSourcePageID(pageID);
        row->setContentHash(u"0"_s);
        row->setCollectionTitle(titles[index % 5]);
        SourceOriginals cells;
        cells.html = LegacyValues({{u"Name"_s, u"Rex"_s}});
        row->setOriginals(cells);
        switch (index % 4) {
        case 0:
            row->setResolution(SourceResolution::Imported);
            break;
        case 1:
            row->setResolution(SourceResolution::Deferred);
            break;
        case 2:
            row->setResolution(SourceResolution::EmptyPage);
            break;
        default:
            break; // absent
        }
        row->setFirstBatchID(batch);
        row->setLastBatchID(batch);
        row->setCreatedAt(stamp);
        row->setUpdatedAt(stamp);
        row->setLocalVersion(1);
    }
    for (int index = 0; index < DiagnosticsBenchStore::packages; ++index) {
        auto *row = context.insert<ImportBatchMO>(ImportBatchMO::entityName);
        row->setId(QUuid::createUuid());
        row->setSourceFileName(u"export-%1.zip"_s.arg(index));
        // The dates repeat after seven packages, so packages 0, 7 and 14 tie on the same day.
        row->setAppliedAt(stamp.addDays(index % 7));
    }
    const QString states[] = {u"pending"_s, u"acknowledged"_s, u"failed"_s, u"superseded"_s};
    for (int index = 0; index < DiagnosticsBenchStore::outboxRows; ++index) {
        auto *row = context.insert<PendingMutationMO>(PendingMutationMO::entityName);
        row->setOperationID(QUuid::createUuid());
        row->setEntityType(u"visit"_s);
        row->setEntityID(QUuid::createUuid());
        row->setOperationType(u"update"_s);
        row->setPayload("{}");
        row->setPayloadSchemaVersion(2);
        // Sequence numbers run from 1'000'000 to 1'019'999 in the order of the enqueue times,
        // which lie one second apart.
        row->setLocalSequence(1'000'000 + index);
        row->setEnqueuedAt(stamp.addSecs(index));
        row->setEntityLocalVersion(1);
        row->setState(states[index % 4]);
        row->setOrigin(u"user"_s);
    }
    // Throws rather than let a benchmark measure a store without these rows.
    if (!context.save())
        throw std::runtime_error("the diagnostics rows could not be saved");
}

} // namespace

const SyntheticStore &DiagnosticsBenchStore::shared()
{
    // Declared before the store so that it exists when the file is generated; QTemporaryDir
    // removes the folder when the program ends.
    static QTemporaryDir folder;
    // Runs once. If it throws, the static stays uninitialized and the next call tries again.
    static const SyntheticStore seeded = [] {
        SyntheticStoreSize size;
        size.visits = 30'000;
        SyntheticStore store =
            SyntheticStore::generate(folder.filePath(u"Diagnostics.sqlite"_s), size);
        const auto persistence = store.open();
        seedDiagnosticsImports(persistence->context());
        return store;
    }();
    return seeded;
}

void DiagnosticsBenchStore::commitClientNote(CRMRepository &repository)
{
    // Counts over the whole process, so the text differs from the previous call's even when the
    // library runs a benchmark function several times.
    static qint64 step = 0;
    repository.performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        // The request has no condition or order, and the store must hold at least one client.
        auto *client =
            static_cast<ClientMO *>(commit.context.fetchFirst(FetchRequest(ClientMO::entityName)));
        client->setNote(u"Notiz %1"_s.arg(++step));
    });
}
