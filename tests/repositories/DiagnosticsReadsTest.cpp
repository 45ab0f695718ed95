/*
 * Seeds an in-test store by hand and compares what the repository reports about it: a list of
 * labelled row counts, and an overview of imported records and packages. The small helpers insert
 * rows with deliberately missing values, while the tests write through the fixture or a commit and
 * then read through the repository. Expected counts are matched by position and label, so the
 * order of the label list is part of what is tested. The last test also depends on call order,
 * since a first read has to fill the kept overview before a table is dropped.
 */
#include "ReadsFixture.h"

#include "domain/pets/facts/PetFactSource.h"
#include "persistence/model/import/ImportBatchMO.h"
#include "persistence/model/import/ImportDecisionMO.h"
#include "persistence/store/StoreError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Order matters here: a value list is paired with these labels by index, so inserting or moving a
// label shifts the meaning of the numbers in the tests below.
const QStringList diagnosticLabels{
    u"Kunden"_s,
    u"Kontakte"_s,
    u"Tiere"_s,
    u"Besuche"_s,
    u"Eigene Abschnitte"_s,
    u"Angaben zum Tier"_s,
    u"davon aus Altdaten"_s,
    u"Termineingang"_s,
    u"Gruppen"_s,
    u"Flags"_s,
    u"Alte Farbmarkierungen"_s,
    u"Aktive Zuweisungen (Gruppen, Flags, Farben)"_s,
    u"Gelöschte Gruppen/Flags/Farben (Verlauf)"_s,
    u"Importdaten (alte Tabellen)"_s,
    u"Importpakete"_s,
    u"Import-Entscheidungen (nur dieses Gerät)"_s,
    u"Änderungswarteschlange gesamt"_s,
    u"davon ausstehend"_s,
};

QList<DiagnosticsCount> diagnosticsLabelled(const QList<qint64> &values)
{
    QList<DiagnosticsCount> counts;
    // QList::value gives 0 past the end, so an empty list expects zero for every label and a short
    // list expects zeros for its tail.
    for (qsizetype i = 0; i < diagnosticLabels.size(); ++i)
        counts.append({diagnosticLabels[i], values.value(i)});
    return counts;
}

ImportSourceRecordMO *addDiagnosticsRecord(StoreContext &context, const std::optional<QString> &title,
                                      const std::optional<QString> &resolution)
{
    ImportSourceRecordMO *record = addImportRecord(context);
    record->setCollectionTitle(title);
    // Set even when there is no resolution, so a case without one replaces what addImportRecord
    // put there instead of inheriting it.
    record->setValue(ImportSourceRecordMO::Resolution, StoreValue::fromOptional(resolution));
    return record;
}

// Both values may be missing, because the overview has to cope with packages that have no file
// name or no date. The id is random, so expected values cannot refer to it.
void addDiagnosticsBatch(StoreContext &context, const std::optional<QString> &fileName,
                    const std::optional<QDateTime> &appliedAt)
{
    auto *batch = context.insert<ImportBatchMO>(ImportBatchMO::entityName);
    batch->setId(QUuid::createUuid());
    batch->setValue(ImportBatchMO::SourceFileName, StoreValue::fromOptional(fileName));
    batch->setValue(ImportBatchMO::AppliedAt, StoreValue::fromOptional(appliedAt));
}

class DiagnosticsReads : public ReadsFixture
{
};

TEST_F(DiagnosticsReads, AnEmptyStoreCountsEighteenZerosInDisplayOrder)
{
    EXPECT_EQ(repository().diagnosticCounts(), diagnosticsLabelled({}));
}

TEST_F(DiagnosticsReads, EveryRowCountsItsOwnRowsTrashIncluded)
{
    write([](StoreContext &context) {
        ClientMO *anna = addClient(context, u"Anna"_s);
        addContact(anna, u"0170 1234567"_s);
        ClientMO *bert = addClient(context, u"Bert"_s);
        // Bert goes into the trash but must still be counted, hence 2 for Kunden below.
        addTrashEntry(context, TrashRootType::Client, *bert->id());
        PetMO *bello = addPet(anna, u"Bello"_s);
        addVisit(bello);
        addSection(context)->setClient(anna);
        addPetObservation(context, *bello->id());
        // The second fact comes from an import. It raises Angaben zum Tier to 2 and is also the 1
        // in the row beneath it, davon aus Altdaten.
        addPetObservation(context, *bello->id())
            ->setSourceKind(enumRawValue(PetFactSourceValue::Import));
        addBookingIntake(context);

        TagDefinitionMO *group = addTagDefinition(context, u"group"_s);
        addTagAssignment(group, SectionOwner::client(*anna->id()));
        addTagDefinition(context, u"flag"_s);
        addTagDefinition(context, u"marker"_s); // not one of the standard colours
        // A deleted definition is modelled as archived with empty scopes. It counts in the row for
        // deleted ones and must not raise Gruppen, which stays at 1 for the live group.
        TagDefinitionMO *deleted = addTagDefinition(context, u"group"_s);
        deleted->setIsArchived(true);
        deleted->setScopes(QString());

        addImportRecord(context);
        addDiagnosticsBatch(context, u"export.zip"_s, testInstant());
        auto *decision = context.insert<ImportDecisionMO>(ImportDecisionMO::entityName);
        decision->setKey(u"stage7|Rasse|p1"_s);
        decision->setChoice(u"apply"_s);
        decision->setUpdatedAt(testInstant());
    });
    const QList<DiagnosticsCount> counts = repository().diagnosticCounts();
    // The two closing zeros are the queue rows: filling the store directly through the context
    // leaves nothing in the outbox.
    EXPECT_EQ(counts, diagnosticsLabelled({2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}));
}

TEST_F(DiagnosticsReads, QueueRowsCountAllStatesAndPendingOnesApart)
{
    write([](StoreContext &context) {
        const MutationState states[] = {MutationState::Pending, MutationState::Acknowledged,
                                        MutationState::Failed, MutationState::Pending};
        // Incremented before use, so the four rows get the distinct sequences 101 to 104.
        qint64 sequence = 100;
        for (const MutationState state : states)
            addOutboxRow(context, ++sequence, state);
    });
    // Sixteen zeros bring the list up to the queue labels: 4 rows in any state, then the 2 pending
    // ones.
    EXPECT_EQ(repository().diagnosticCounts(), diagnosticsLabelled(QList<qint64>(16, 0) << 4 << 2));
}

TEST_F(DiagnosticsReads, TheOverviewGroupsRecordsByTableAndResolutionAndSortsPackagesOldestFirst)
{
    struct Case
    {
        const char *name;
        QList<std::pair<std::optional<QString>, std::optional<QString>>> records;
        QList<std::pair<std::optional<QString>, std::optional<QDateTime>>> batches;
        ImportDataOverview expected;
    };
    const QDateTime early = testInstant(60);
    const QDateTime late = testInstant(120);
    // In the third case "ohne Tabelle" comes after "Tiere" although o precedes T in the alphabet:
    // the expected order puts capitals before small letters. Its two records without a title
    // collapse into one group with a count of 2.
    const Case cases[] = {
        {"nothing imported", {}, {}, {}},
        {"one table, a missing resolution is unknown",
         {{u"Kunden"_s, u"imported"_s}, {u"Kunden"_s, std::nullopt}},
         {},
         {{{u"Kunden"_s, {{u"imported"_s, 1}, {u"unbekannt"_s, 1}}}}, {}}},
        {"records without a table sort by the words' text",
         {{u"Tiere"_s, u"deferred"_s}, {std::nullopt, u"imported"_s}, {u"Besuche"_s, u"imported"_s},
          {std::nullopt, u"imported"_s}},
         {},
         {{{u"Besuche"_s, {{u"imported"_s, 1}}},
           {u"Tiere"_s, {{u"deferred"_s, 1}}},
           {u"ohne Tabelle"_s, {{u"imported"_s, 2}}}},
          {}}},
        {"undated first, equal dates in store order, no name a dash",
         {},
         {{u"b.zip"_s, late}, {u"a.zip"_s, early}, {std::nullopt, early}, {u"alt.zip"_s, std::nullopt}},
         {{},
          {{u"alt.zip"_s, std::nullopt}, {u"a.zip"_s, early}, {u"–"_s, early}, {u"b.zip"_s, late}}}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // A new store for each case, since rows left from an earlier case would be counted again.
        RepositoryStore fresh;
        fresh.repository.performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
            for (const auto &[title, resolution] : test.records)
                addDiagnosticsRecord(commit.context, title, resolution);
            // Inserted in the listed order. The last case relies on it: a.zip and the unnamed
            // package share a date, so store order decides which comes first.
            for (const auto &[fileName, appliedAt] : test.batches)
                addDiagnosticsBatch(commit.context, fileName, appliedAt);
        });
        EXPECT_EQ(fresh.repository.importDataOverview(), test.expected);
    }
}

TEST_F(DiagnosticsReads, TheOverviewIsReadAgainOnlyWhenImportRowsChanged)
{
    write([](StoreContext &context) { addDiagnosticsRecord(context, u"Kunden"_s, u"imported"_s); });
    // This read has to happen before the table is dropped, because it produces the overview that
    // the next read is expected to return.
    const ImportDataOverview first = repository().importDataOverview();
    // A saved change that touches no import row must not make the kept overview stale.
    write([](StoreContext &context) { addClient(context, u"Anna"_s); });
    // A fault the kept overview never meets: the import tables are not read again.
    context().database().execute(u"DROP TABLE \"ImportBatch\""_s);
    EXPECT_EQ(repository().importDataOverview(), first);

    // Inserts a source record and leaves the dropped batch table alone, so the write itself
    // succeeds. The read after it can no longer use the kept overview, reaches the missing table
    // and throws.
    write([](StoreContext &context) { addDiagnosticsRecord(context, u"Kunden"_s, u"deferred"_s); });
    EXPECT_THROW(repository().importDataOverview(), StoreError);
}

} // namespace
