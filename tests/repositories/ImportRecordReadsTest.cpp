#include "RepositoryStore.h"

#include "persistence/errors/CRMError.h"
#include "persistence/model/import/ImportBatchMO.h"
#include "persistence/model/import/ImportSourceRecordMO.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct ImportRecordRow
{
    QString pageID;
    SourceResolution resolution = SourceResolution::Imported;
    /** Absent: no interpretation; empty: one without a visit day. */
    std::optional<QString> visitDay = std::nullopt;
    std::optional<QString> pageDay = std::nullopt;
    bool pendingChange = false;
    std::optional<QUuid> visitID = std::nullopt;
    std::optional<QUuid> petID = std::nullopt;
    std::optional<QUuid> clientID = std::nullopt;
};

class ImportRecordReads : public testing::Test
{
protected:
    ImportSourceRecordMO *addRecord(const ImportRecordRow &row)
    {
        auto *record = context().insert<ImportSourceRecordMO>(ImportSourceRecordMO::entityName);
        record->setId(QUuid::createUuid());
        record->setSourceKey(u"notion:S1:"_s + row.pageID);
        record->setSourceSystem(u"notion"_s);
        record->setSourcePageID(row.pageID);
        record->setContentHash(u"9f86d081884c7d65"_s);
        SourceOriginals originals;
        originals.html = LegacyValues({{u"Name"_s, u"Bello"_s}});
        originals.dateISO = row.pageDay;
        record->setOriginals(originals);
        if (row.visitDay) {
            SourceInterpretation interpretation;
            interpretation.visitDate = row.visitDay->isEmpty() ? std::nullopt : row.visitDay;
            record->setInterpretation(interpretation);
        }
        record->setResolution(row.resolution);
        if (row.pendingChange)
            record->setPendingChange(PendingSourceChange{u"c0ffee"_s, originals});
        record->setVisitID(row.visitID);
        record->setPetID(row.petID);
        record->setClientID(row.clientID);
        record->setFirstBatchID(batchID);
        record->setLastBatchID(batchID);
        record->setCreatedAt(testInstant());
        record->setUpdatedAt(testInstant());
        record->setLocalVersion(1);
        return record;
    }

    ImportBatchMO *addBatch(const QString &fileName, int secondsAfter)
    {
        auto *batch = context().insert<ImportBatchMO>(ImportBatchMO::entityName);
        batch->setId(QUuid::createUuid());
        batch->setSourceFileName(fileName);
        batch->setSourceFileSHA256(u"e3b0c442"_s);
        batch->setAppliedAt(testInstant(secondsAfter));
        batch->setSummary(ImportSummary());
        batch->setDecisions({});
        batch->setCreatedAt(testInstant());
        batch->setUpdatedAt(testInstant());
        batch->setLocalVersion(1);
        return batch;
    }

    static QStringList pages(const QList<ImportSourceRecordSnapshot> &records)
    {
        QStringList ids;
        for (const ImportSourceRecordSnapshot &record : records)
            ids.append(record.pageID);
        return ids;
    }

    StoreContext &context() { return store.context(); }

    RepositoryStore store;
    CRMRepository &repository = store.repository;
    const QUuid batchID = QUuid::createUuid();
    const QUuid visit = QUuid::createUuid();
    const QUuid pet = QUuid::createUuid();
    const QUuid client = QUuid::createUuid();
};

TEST_F(ImportRecordReads, CardReadUsesTheFirstGivenIdAndSortsByVisitDayThenPage)
{
    const QUuid otherVisit = QUuid::createUuid();
    addRecord({.pageID = u"b"_s, .visitDay = u"2023-05-01"_s, .visitID = visit, .petID = pet,
               .clientID = client});
    addRecord({.pageID = u"z"_s, .visitID = visit, .petID = pet, .clientID = client});
    addRecord({.pageID = u"y"_s, .visitDay = u""_s, .pageDay = u"2020-01-01"_s, .visitID = visit});
    addRecord({.pageID = u"c"_s, .visitDay = u"2023-01-01"_s, .visitID = otherVisit, .petID = pet,
               .clientID = client});
    addRecord({.pageID = u"a"_s, .visitDay = u"2023-05-01"_s, .clientID = client});
    addRecord({.pageID = u"x"_s, .visitDay = u"2021-07-07"_s, .clientID = QUuid::createUuid()});
    context().save();

    // Without a visit day, the page's own date does not count on cards.
    EXPECT_EQ(pages(repository.importSourceRecords(visit, pet, client)),
              (QStringList{u"y"_s, u"z"_s, u"b"_s}));
    EXPECT_EQ(pages(repository.importSourceRecords(std::nullopt, pet, QUuid::createUuid())),
              (QStringList{u"z"_s, u"c"_s, u"b"_s}));
    EXPECT_EQ(pages(repository.importSourceRecords(std::nullopt, std::nullopt, client)),
              (QStringList{u"z"_s, u"c"_s, u"a"_s, u"b"_s}));
    EXPECT_EQ(pages(repository.importSourceRecords(std::nullopt, std::nullopt, std::nullopt)),
              (QStringList{u"y"_s, u"z"_s, u"x"_s, u"c"_s, u"a"_s, u"b"_s}));
    EXPECT_EQ(repository.importSourceRecords(QUuid::createUuid(), pet, client),
              QList<ImportSourceRecordSnapshot>());
}

TEST_F(ImportRecordReads, ReviewListSortsOpenRecordsAndRunsAndCounts)
{
    using enum SourceResolution;
    addRecord({.pageID = u"d2"_s, .resolution = Deferred, .visitDay = u"2023-03-01"_s,
               .pendingChange = true});
    addRecord({.pageID = u"d1"_s, .resolution = Deferred, .pageDay = u"2023-02-01"_s});
    addRecord({.pageID = u"d3"_s, .resolution = Deferred, .visitDay = u""_s,
               .pageDay = u"2023-01-15"_s});
    addRecord({.pageID = u"i1"_s, .visitDay = u"2022-12-01"_s, .pendingChange = true});
    addRecord({.pageID = u"i2"_s, .visitDay = u"2022-11-01"_s});
    addRecord({.pageID = u"e1"_s, .resolution = EmptyPage});
    const QUuid early = *addBatch(u"Export-10.zip"_s, 10 * 3600)->id();
    const QUuid late = *addBatch(u"Export-11.zip"_s, 11 * 3600)->id();
    context().save();

    const ImportReviewList review = repository.importReviewList();
    EXPECT_EQ(pages(review.deferred), (QStringList{u"d3"_s, u"d1"_s, u"d2"_s}));
    EXPECT_EQ(pages(review.changed), (QStringList{u"i1"_s, u"d2"_s}));
    ASSERT_EQ(review.batches.size(), 2);
    EXPECT_EQ(review.batches[0].id, late);
    EXPECT_EQ(review.batches[1].id, early);
    EXPECT_EQ(review.importedCount, 2);
    EXPECT_EQ(review.emptyPageCount, 1);
}

// The list kept between reads must match what a repository reading the store anew finds.
TEST_F(ImportRecordReads, ReviewListFollowsEachSave)
{
    using enum SourceResolution;
    ImportSourceRecordMO *deferred = addRecord({.pageID = u"d1"_s, .resolution = Deferred});
    ImportSourceRecordMO *imported = addRecord({.pageID = u"i1"_s, .visitDay = u"2022-12-01"_s});
    ImportSourceRecordMO *changed = addRecord({.pageID = u"i2"_s, .pendingChange = true});
    addRecord({.pageID = u"e1"_s, .resolution = EmptyPage});
    addBatch(u"Export.zip"_s, 0);
    context().save();
    repository.importReviewList();

    const std::vector<std::pair<const char *, std::function<void()>>> saves{
        {"resolved", [&] { deferred->setResolution(Imported); }},
        {"new change", [&] { imported->setPendingChange(PendingSourceChange{u"beef"_s, {}}); }},
        {"deleted", [&] { context().deleteObject(changed); }},
        {"added", [&] { addRecord({.pageID = u"d2"_s, .resolution = Deferred, .pendingChange = true}); }},
        {"new run", [&] { addBatch(u"Export-2.zip"_s, 60); }},
    };
    for (const auto &[name, change] : saves) {
        SCOPED_TRACE(name);
        change();
        context().save();
        EXPECT_EQ(repository.importReviewList(), CRMRepository(store.persistence).importReviewList());
    }

    const CRMError corrupt = CRMError::corruptRecord(SyncEntityType::ImportSourceRecord);
    imported->setValue(ImportSourceRecordMO::ContentHash, std::nullopt);
    context().save();
    EXPECT_EQ(thrownBy<CRMError>([&] { repository.importReviewList(); }), corrupt);
    EXPECT_EQ(thrownBy<CRMError>([&] { repository.importReviewList(); }), corrupt);
    imported->setContentHash(u"9f86d081884c7d65"_s);
    context().save();
    EXPECT_EQ(repository.importReviewList(), CRMRepository(store.persistence).importReviewList());
}

// Enough rows for several read batches, each decoded on a few threads.
TEST_F(ImportRecordReads, ReviewListOfManyRowsKeepsEveryRowAndFindsADamagedOne)
{
    QStringList deferred;
    QList<ImportSourceRecordMO *> records;
    for (int n = 0; n < 2500; ++n) {
        const QString page = u"p"_s + QString::number(n).rightJustified(4, u'0');
        const bool defer = n % 100 == 7;
        if (defer)
            deferred.append(page);
        records.append(addRecord({.pageID = page,
                                  .resolution = defer ? SourceResolution::Deferred : SourceResolution::Imported,
                                  .pendingChange = n == 2401}));
    }
    context().save();
    const ImportReviewList review = repository.importReviewList();
    EXPECT_EQ(review.importedCount, 2475);
    EXPECT_EQ(pages(review.deferred), deferred);
    EXPECT_EQ(pages(review.changed), QStringList{u"p2401"_s});

    records.at(2450)->setValue(ImportSourceRecordMO::ContentHash, std::nullopt);
    context().save();
    EXPECT_EQ(thrownBy<CRMError>([&] { CRMRepository(store.persistence).importReviewList(); }),
              CRMError::corruptRecord(SyncEntityType::ImportSourceRecord));
}

TEST_F(ImportRecordReads, EmptyStoreGivesEmptyLists)
{
    EXPECT_EQ(repository.importReviewList(), ImportReviewList());
    EXPECT_EQ(repository.importSourceRecords(std::nullopt, std::nullopt, std::nullopt),
              QList<ImportSourceRecordSnapshot>());
}

TEST_F(ImportRecordReads, DamagedRowEndsTheRead)
{
    addRecord({.pageID = u"a"_s, .petID = pet});
    ImportBatchMO *batch = addBatch(u"Export.zip"_s, 0);
    batch->setValue(ImportBatchMO::SummaryJSON, u"{"_s);
    context().save();
    EXPECT_EQ(thrownBy<CRMError>([&] { repository.importReviewList(); }),
              CRMError::corruptRecord(SyncEntityType::ImportBatch));

    addRecord({.pageID = u"b"_s, .petID = pet})->setValue(ImportSourceRecordMO::ContentHash, std::nullopt);
    context().save();
    const CRMError corrupt = CRMError::corruptRecord(SyncEntityType::ImportSourceRecord);
    EXPECT_EQ(thrownBy<CRMError>([&] { repository.importSourceRecords(std::nullopt, pet, std::nullopt); }),
              corrupt);
    EXPECT_EQ(thrownBy<CRMError>([&] { repository.importReviewList(); }), corrupt);
}

} // namespace
