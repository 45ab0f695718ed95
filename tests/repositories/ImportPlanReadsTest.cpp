/*
 * Tests what the repository supplies to an import: a baseline of known source records, clients,
 * pets and sections, and the stored answers to import questions. Baseline tests fill a store, save
 * it and compare the read with a value built by hand, including what demo flags, the trash and
 * damaged rows do to it. Decision tests write through the repository and watch the revision, the
 * time stamp and the outbox next to the answers themselves. The closing test shows that
 * environments other than the import one refuse such a write.
 */
#include "RepositoryStore.h"
#include "WriteChecks.h"

#include "domain/importplan/ImportBaseline.h"
#include "domain/importplan/ImportDecisions.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/import/ImportDecisionMO.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class ImportBaselineReads : public testing::Test
{
protected:
    /** A saved record of an earlier import linked to the cards given. */
    ImportSourceRecordMO *addKnown(const QString &key, const std::optional<QUuid> &clientID = {},
                                   const std::optional<QUuid> &petID = {})
    {
        ImportSourceRecordMO *record = addImportRecord(context());
        record->setSourceKey(key);
        record->setClientID(clientID);
        record->setPetID(petID);
        return record;
    }

    // Builds the expected record from the row itself, so the test need not repeat the defaults of
    // addImportRecord. The pending hash is read from the row, beside the snapshot. Works for
    // intact rows only, since makeSnapshot throws on a damaged one.
    static ImportBaseline::KnownRecord known(const ImportSourceRecordMO *row)
    {
        const ImportSourceRecordSnapshot record = row->makeSnapshot();
        return {record.id,       record.sourceKey, record.contentHash,
                record.resolution, record.deferReason, record.clientID,
                record.petID,    record.visitID,   row->pendingChangeHash(),
                record.interpretation};
    }

    StoreContext &context() { return store.context(); }

    // Must stay above repository: members are initialised in the order of declaration, and the
    // reference is bound to a part of this store.
    RepositoryStore store{StoreEnvironment::Test};
    CRMRepository &repository = store.repository;
};

TEST_F(ImportBaselineReads, ReadsKnownRecordsClientsPetsSpeciesAndSections)
{
    ClientMO *anna = addClient(context(), u"Anna"_s);
    // Added in the order 2, 0, 1, so the expected phone list 0, 1, 2 shows that the position given
    // last decides, not the order of insertion. The email contact and the one without a value must
    // not appear in it.
    addContact(anna, u"0171 2"_s, 2);
    addContact(anna, u"0171 0"_s, 0);
    addContact(anna, u"0171 1"_s, 1);
    addContact(anna, u"anna@example.org"_s, 0)->setKind(u"email"_s);
    addContact(anna, u"ohne Wert"_s, 3)->setValue(ContactMO::RawValue, std::nullopt);
    ClientMO *nameless = addClient(context(), u"x"_s);
    // A missing name is expected as an empty text for a client, whereas Luna's missing pet name
    // stays none.
    nameless->setValue(ClientMO::DisplayName, std::nullopt);
    ClientMO *demo = addClient(context(), u"Demo"_s);
    demo->setIsDemoRecord(true);

    PetMO *bello = addPet(anna, u"Bello"_s);
    PetMO *luna = addPet(anna, std::nullopt);
    luna->setValue(PetMO::Species, std::nullopt);
    PetMO *kitty = addPet(nameless, u"Kitty"_s);
    // An unusual species is passed on as stored. Only a missing or empty one, as with Luna and the
    // demo pet, turns into "unknown".
    kitty->setSpecies(u"hamster"_s);
    PetMO *demoPet = addPet(demo, u"Demo-Hund"_s);
    demoPet->setIsDemoRecord(true);
    demoPet->setSpecies(u""_s);

    CustomSectionMO *section = addSection(context());
    section->setClient(anna);
    CustomSectionMO *demoSection = addSection(context());
    demoSection->setClient(demo);
    demoSection->setIsDemoRecord(true);

    ImportSourceRecordMO *first = addKnown(u"notion:S1:a"_s, anna->id(), bello->id());
    ImportSourceRecordMO *replaced = addKnown(u"notion:S1:b"_s);
    // Shares its key with the record before it. The baseline holds one record per key, and the
    // later one has to win.
    ImportSourceRecordMO *later = addKnown(u"notion:S1:b"_s, anna->id(), luna->id());
    later->setPendingChangeHash(u"c0ffee"_s);
    later->setDeferReason(u"Kein Besitzer"_s);
    ImportSourceRecordMO *toDemo = addKnown(u"notion:S1:c"_s, demo->id(), demoPet->id());
    // Points at a pet id that no pet has. The record stays in the baseline, but that id gets no
    // entry among the species.
    ImportSourceRecordMO *gone = addKnown(u"notion:S1:d"_s, anna->id(), QUuid::createUuid());
    ASSERT_TRUE(context().save());

    ImportBaseline expected;
    for (const ImportSourceRecordMO *row : {first, later, toDemo, gone})
        expected.records.insert(*row->sourceKey(), known(row));
    // The demo client is absent here and its pet is absent from the pets below, although the
    // record linking to them is kept.
    expected.crmClients = {{*anna->id(), u"Anna"_s, {u"0171 0"_s, u"0171 1"_s, u"0171 2"_s}},
                           {*nameless->id(), u""_s, {}}};
    expected.crmPets = {{*bello->id(), *anna->id(), u"Bello"_s, u"dog"_s},
                        {*luna->id(), *anna->id(), std::nullopt, u"unknown"_s},
                        {*kitty->id(), *nameless->id(), u"Kitty"_s, u"hamster"_s}};
    // Covers the pets that records link to, not the pets listed above: Kitty has no record and is
    // missing, while the demo pet is linked and therefore present.
    expected.petSpecies = {{*bello->id(), u"dog"_s}, {*luna->id(), u"unknown"_s},
                           {*demoPet->id(), u"unknown"_s}};
    expected.existingSectionIDs = {*section->id(), *demoSection->id()};

    const ImportBaseline baseline = repository.importBaseline();
    EXPECT_EQ(baseline, expected);
    EXPECT_NE(baseline.records.value(u"notion:S1:b"_s).id, *replaced->id());
    // Reading again without a change in between must give the same fingerprint, otherwise an
    // unchanged store would look changed.
    EXPECT_EQ(repository.importBaseline().fingerprint(), baseline.fingerprint());
}

TEST_F(ImportBaselineReads, EmptyStoreGivesAnEmptyBaseline)
{
    EXPECT_EQ(repository.importBaseline(), ImportBaseline());
}

TEST_F(ImportBaselineReads, LeavesOutTheCardsTheTrashHidesButKeepsTheirRecords)
{
    ClientMO *anna = addClient(context(), u"Anna"_s);
    PetMO *bello = addPet(anna, u"Bello"_s);
    ClientMO *bert = addClient(context(), u"Bert"_s);
    PetMO *max = addPet(bert, u"Max"_s);
    PetMO *moritz = addPet(bert, u"Moritz"_s);
    addKnown(u"notion:S1:a"_s, anna->id(), bello->id());
    addKnown(u"notion:S1:b"_s, bert->id(), max->id());
    addKnown(u"notion:S1:c"_s, bert->id(), moritz->id());
    // Trashing the client hides her pet Bello as well, without an entry of his own. Max is trashed
    // alone, so Bert and Moritz remain visible.
    addTrashEntry(context(), TrashRootType::Client, *anna->id());
    addTrashEntry(context(), TrashRootType::Pet, *max->id());
    ASSERT_TRUE(context().save());

    const ImportBaseline baseline = repository.importBaseline();

    EXPECT_EQ(baseline.records.keys(),
              (QStringList{u"notion:S1:a"_s, u"notion:S1:b"_s, u"notion:S1:c"_s}));
    EXPECT_EQ(baseline.crmClients,
              (QList<ImportBaseline::CRMClient>{{*bert->id(), u"Bert"_s, {}}}));
    EXPECT_EQ(baseline.crmPets,
              (QList<ImportBaseline::CRMPet>{{*moritz->id(), *bert->id(), u"Moritz"_s, u"dog"_s}}));
    // The trash applies to the species too: Bello and Max are linked by records but must not be
    // listed.
    EXPECT_EQ(baseline.petSpecies, (QHash<QUuid, QString>{{*moritz->id(), u"dog"_s}}));
}

TEST_F(ImportBaselineReads, DamagedSourceRecordEndsTheRead)
{
    // Four kinds of damage: a missing required value, a resolution outside the known ones, JSON
    // that does not parse, and JSON that parses but is an array.
    const std::function<void(ImportSourceRecordMO &)> damages[] = {
        [](ImportSourceRecordMO &row) { row.setValue(ImportSourceRecordMO::ContentHash, std::nullopt); },
        [](ImportSourceRecordMO &row) { row.setValue(ImportSourceRecordMO::Resolution, u"lost"_s); },
        [](ImportSourceRecordMO &row) { row.setValue(ImportSourceRecordMO::OriginalsJSON, u"{"_s); },
        [](ImportSourceRecordMO &row) {
            row.setValue(ImportSourceRecordMO::InterpretationJSON, u"[]"_s);
        },
    };
    for (const auto &damage : damages) {
        ImportSourceRecordMO *row = addKnown(u"notion:S1:a"_s);
        damage(*row);
        ASSERT_TRUE(context().save());
        EXPECT_EQ(thrownBy<CRMError>([&] { repository.importBaseline(); }),
                  CRMError::corruptRecord(SyncEntityType::ImportSourceRecord));
        // The row as scanned reads as the row as loaded.
        EXPECT_EQ(thrownBy<CRMError>([&] { row->makeSnapshot(); }),
                  CRMError::corruptRecord(SyncEntityType::ImportSourceRecord));
        // Removed before the next round, so each kind of damage is tested alone and the key is
        // free again.
        context().deleteObject(row);
        ASSERT_TRUE(context().save());
    }
}

class ImportDecisionWrites : public testing::Test
{
protected:
    // Without a choice the row keeps its key but has no answer, a state the read has to leave out.
    ImportDecisionMO *addDecision(const QString &key, const std::optional<QString> &choice)
    {
        auto *row = context().insert<ImportDecisionMO>(ImportDecisionMO::entityName);
        row->setKey(key);
        if (choice)
            row->setChoice(*choice);
        row->setUpdatedAt(testInstant());
        return row;
    }
    QList<ImportDecisionMO *> rows(const QString &key)
    {
        return context().fetch<ImportDecisionMO>(
            FetchRequest(ImportDecisionMO::entityName, Condition::equals(u"key"_s, key)));
    }

    StoreContext &context() { return store.context(); }

    // The import environment is needed here, because setImportDecision is refused in the
    // development and production ones.
    RepositoryStore store{StoreEnvironment::ImportReview};
    CRMRepository &repository = store.repository;
};

// Keys starting with "stage7|" are returned beside the others, not filtered out. The unanswered
// petMerge row yields no entry at all.
TEST_F(ImportDecisionWrites, ReadsEveryAnsweredKeyWithTheBackfillsOwn)
{
    addDecision(u"ownerMerge|p1"_s, u"merge"_s);
    addDecision(u"stage7|breed|p2"_s, u"keep"_s);
    addDecision(u"petMerge|p3"_s, std::nullopt);
    ASSERT_TRUE(context().save());

    EXPECT_EQ(repository.importDecisions().choices,
              (QMap<QString, QString>{{u"ownerMerge|p1"_s, u"merge"_s},
                                      {u"stage7|breed|p2"_s, u"keep"_s}}));
}

TEST_F(ImportDecisionWrites, StoresChangesAndRemovesOneRowPerKeyWithoutOutbox)
{
    const QString key = u"ownerMerge|p1"_s;
    repository.setImportDecision(key, u"merge"_s);
    EXPECT_EQ(repository.revision(), 1);
    EXPECT_EQ(rows(key).first()->updatedAt(), store.now);

    // The same answer again saves nothing, its time included.
    store.now = testInstant(7200);
    repository.setImportDecision(key, u"merge"_s);
    EXPECT_EQ(repository.revision(), 1);
    EXPECT_EQ(rows(key).first()->updatedAt(), testInstant(3600));

    repository.setImportDecision(key, u"defer"_s);
    EXPECT_EQ(repository.revision(), 2);
    // Changing an answer must update the existing row. A second row for the key would make the
    // read depend on which one comes first.
    ASSERT_EQ(rows(key).size(), 1);
    EXPECT_EQ(rows(key).first()->updatedAt(), testInstant(7200));
    EXPECT_EQ(repository.importDecisions().choices.value(key), u"defer"_s);

    repository.setImportDecision(key, std::nullopt);
    // This key was never stored, so removing it saves nothing: of the two removals only the first
    // raises the revision, from 2 to 3.
    repository.setImportDecision(u"petMerge|p2"_s, std::nullopt);
    EXPECT_EQ(repository.revision(), 3);
    EXPECT_EQ(repository.importDecisions(), ImportDecisions());
    // Decisions stay on this device, so none of the writes above may leave a mutation waiting to
    // be sent.
    EXPECT_EQ(store.savedCount(PendingMutationMO::entityName), 0);
}

TEST_F(ImportDecisionWrites, RowsSharingAKeyAreReadAndWrittenThroughTheFirst)
{
    const QString key = u"ownerMerge|p1"_s;
    // Two rows with one key are inserted directly, because setImportDecision would reuse the
    // first.
    addDecision(key, u"merge"_s);
    addDecision(key, u"defer"_s);
    ASSERT_TRUE(context().save());
    EXPECT_EQ(repository.importDecisions().choices.value(key), u"merge"_s);

    repository.setImportDecision(key, u"separate"_s);
    EXPECT_EQ(repository.importDecisions().choices.value(key), u"separate"_s);
    // The write reached the first row alone. The second still says defer and is hidden behind it
    // when reading.
    EXPECT_EQ(rows(key).last()->choice(), u"defer"_s);

    // Removing the answer leaves no other row of the key to come forward.
    repository.setImportDecision(key, std::nullopt);
    EXPECT_EQ(repository.importDecisions(), ImportDecisions());
    EXPECT_EQ(store.savedCount(ImportDecisionMO::entityName), 0);
}

TEST(ImportDecisionRefusals, StoresWithoutImportsRefuseTheWrite)
{
    for (const StoreEnvironment environment :
         {StoreEnvironment::Development, StoreEnvironment::Production}) {
        // One store per environment, since the environment is fixed when the store is built. The
        // error carries that environment, while the German text is expected to be the same for
        // both.
        RepositoryStore store(environment);
        expectRefused(
            store, ImportDecisionMO::entityName,
            [&] { store.repository.setImportDecision(u"ownerMerge|p1"_s, u"merge"_s); },
            CRMError::importNotAllowed(environment),
            u"Der Import ist nur in der Datenbank „Importprüfung“ möglich. In der "
            u"Entwicklungsdatenbank wird nichts importiert."_s);
    }
}

} // namespace
