/*
 * Prepares one store for the backfill benchmarks: backfillBenchStore() copies the shared synthetic
 * store into a temporary folder, opens the copy, adds the source rows in a single save and closes
 * it again. Later calls return the same description, so the seeding runs once and the rows never
 * reach the shared store.
 */
#include "BackfillBenchStore.h"

#include "StoreCopy.h"

#include "persistence/model/import/ImportSourceRecordMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"

#include <QtCore/QDateTime>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int backfillPageRows = 5'000;

void seedBackfillPageRows(StoreContext &context, const SyntheticStore &store)
{
    const QDateTime stamp = QDateTime::currentDateTimeUtc();
    const QUuid batch = QUuid::createUuid();
    for (int index = 0; index < backfillPageRows; ++index) {
        // Rows 0, 10, 20 and so on, 500 in all, get no weight text and name 9 kg in the note
        // instead; row 13 gets "7,3 kg".
        const bool noteOnly = index % 10 == 0;
        auto *row = context.insert<ImportSourceRecordMO>(ImportSourceRecordMO::entityName);
        const QString pageID = u"page-%1"_s.arg(index);
        row->setId(QUuid::createUuid());
        row->setSourceKey(u"notion:B:"_s + pageID);
        row->setSourceSystem(u"notion"_s);
        row->setSourcePageID(pageID);
        row->setContentHash(u"0"_s);
        row->setCollectionTitle(u"Hunde"_s);
        SourceOriginals cells;
        cells.html = LegacyValues({{u"Name"_s, u"Rex"_s},
                                   {u"Notizen"_s, noteOnly ? u"wiegt etwa 9 kg"_s : u"ruhig"_s}});
        row->setOriginals(cells);
        SourceInterpretation read;
        if (!noteOnly)
            read.weightText = u"7,%1 kg"_s.arg(index % 10);
        read.visitDate = u"2023-05-%1"_s.arg(index % 28 + 1, 2, 10, QLatin1Char('0'));
        row->setInterpretation(read);
        row->setResolution(SourceResolution::Imported);
        // Steps through the pets by seven and wraps at the end: with 8,000 pets, row 1,143 takes
        // pet 1.
        row->setPetID(store.petIDs.at((index * 7) % store.petIDs.size()));
        row->setFirstBatchID(batch);
        row->setLastBatchID(batch);
        row->setCreatedAt(stamp);
        row->setUpdatedAt(stamp);
        row->setLocalVersion(1);
    }
    if (!context.save())
        throw std::runtime_error("the backfill rows could not be saved");
}

} // namespace

const SyntheticStore &backfillBenchStore()
{
    // Declared before the store so that it is destroyed after it; the copied file lives in this
    // folder.
    static QTemporaryDir folder;
    static const SyntheticStore seeded = [] {
        SyntheticStore copy = StoreCopy::copy(SyntheticStore::shared(), folder);
        const auto persistence = copy.open();
        seedBackfillPageRows(persistence->context(), copy);
        return copy;
    }();
    return seeded;
}

