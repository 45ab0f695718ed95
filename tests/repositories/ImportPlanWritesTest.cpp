#include "RepositoryStore.h"
#include "WriteChecks.h"

#include "domain/importplan/ImportApplyResult.h"
#include "domain/importplan/ImportBaseline.h"
#include "domain/importplan/ImportPlan.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/import/ImportBatchMO.h"
#include "persistence/model/import/ImportDecisionMO.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "support/SaveFaultInjector.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString importSystem = u"notion-html-export"_s;

/**
 * A store of the test environment with Anna (three phone numbers) and her pet Bello, whose
 * species nobody decided, linked to a record of an earlier import; and a plan made against it
 * that touches every kind of row.
 */
class ImportWorld
{
public:
    explicit ImportWorld(StoreEnvironment environment = StoreEnvironment::Test) : store(environment)
    {
        anna = addClient(context(), u"Anna"_s);
        for (int i = 0; i < 3; ++i)
            addContact(anna, u"0171 100000"_s + QString::number(i), i);
        bello = addPet(anna, u"Bello"_s);
        bello->setSpecies(u"unknown"_s);
        bello->setServerRevision(4);
        known = addImportRecord(context());
        known->setClientID(anna->id());
        known->setPetID(bello->id());
        known->setServerRevision(9);
        EXPECT_TRUE(context().save());
    }

    StoreContext &context() { return store.context(); }

    /** Made against the store as it is now. */
    ImportPlan plan()
    {
        ImportPlan plan;
        plan.source = {u"Export.zip"_s, u"e3b0c442"_s, 4096};
        plan.sourceSystem = importSystem;
        plan.sourceNamespace = u"S1"_s;
        plan.collectionID = u"C1"_s;
        plan.collectionTitle = u"Kunden"_s;
        plan.baselineFingerprint = store.repository.importBaseline().fingerprint();
        plan.clients = {
            {*anna->id(), true, u"Anna"_s,
             {{annaPhone, ContactKindValue::Phone, u"0171 2000001"_s},
              {annaMail, ContactKindValue::Email, u"anna@example.org"_s}},
             {},
             {}},
            {berta, false, u"Berta"_s, {{bertaPhone, ContactKindValue::Phone, u"0172 1"_s}}, {}, {}},
        };
        plan.pets = {
            {*bello->id(), *anna->id(), true, u"Bello"_s, PetSpeciesValue::Unknown, {},
             PetSexValue::Female, {}, {}},
            {luna, berta, false, u"Luna"_s, PetSpeciesValue::Cat, u"Perser"_s, PetSexValue::Female,
             {}, {}},
        };
        VisitFields imported;
        imported.visitDate = CalendarDate::fromYearMonthDay(2023, 5, 1);
        imported.status = VisitStatusValue::Completed;
        imported.provenance = Provenance{importSystem, u"page-1"_s};
        VisitFields unsourced;
        unsourced.serviceText = u"Baden"_s;
        plan.visits = {{lunaVisit, luna, u"notion:S1:page-1"_s, imported},
                       {belloVisit, *bello->id(), u"notion:S1:page-2"_s, unsourced}};
        plan.speciesUpdates = {{*bello->id(), PetSpeciesValue::Unknown, PetSpeciesValue::Dog}};
        plan.sections = {{section, *anna->id(), u"Bemerkungen"_s, u"Mag Leckerli"_s,
                          u"notion:S1:page-2"_s}};
        PlannedSourceRecord added;
        added.id = newRecord;
        added.sourceKey = u"notion:S1:page-1"_s;
        added.pageID = u"page-1"_s;
        added.contentHash = u"aa11"_s;
        added.originals.html = LegacyValues({{u"Name"_s, u"Luna"_s}});
        added.interpretation = SourceInterpretation();
        added.clientID = berta;
        added.petID = luna;
        added.visitID = lunaVisit;
        PlannedSourceRecord changed;
        changed.id = *known->id();
        changed.isExisting = true;
        changed.sourceKey = *known->sourceKey();
        changed.pageID = *known->sourcePageID();
        changed.contentHash = u"ignored"_s;
        changed.pendingChange = PendingSourceChange{u"bb22"_s, added.originals};
        plan.sourceRecords = {added, changed};
        plan.disputes = {dispute(u"sourceSpecies|C1"_s, ImportDispute::Kind::SourceSpecies, u"dog"_s),
                         dispute(u"ownerMerge|p9"_s, ImportDispute::Kind::OwnerMerge, u"merge"_s)};
        return plan;
    }

    static ImportDispute dispute(const QString &id, ImportDispute::Kind kind, const QString &chosen)
    {
        ImportDispute dispute;
        dispute.id = id;
        dispute.kind = kind;
        dispute.options = {{chosen, chosen}, {u"defer"_s, u"Zurückstellen"_s}};
        dispute.suggested = chosen;
        dispute.chosen = chosen;
        return dispute;
    }

    /** Saved rows of every kind an apply writes. */
    QList<qint64> savedCounts() const
    {
        QList<qint64> counts;
        for (const QString &entity :
             {ImportBatchMO::entityName, ClientMO::entityName, ContactMO::entityName,
              PetMO::entityName, VisitMO::entityName, CustomSectionMO::entityName,
              ImportSourceRecordMO::entityName, ImportDecisionMO::entityName,
              PendingMutationMO::entityName})
            counts.append(store.savedCount(entity));
        return counts;
    }

    RepositoryStore store;
    ClientMO *anna = nullptr;
    PetMO *bello = nullptr;
    ImportSourceRecordMO *known = nullptr;
    const QUuid annaPhone = QUuid::createUuid();
    const QUuid annaMail = QUuid::createUuid();
    const QUuid berta = QUuid::createUuid();
    const QUuid bertaPhone = QUuid::createUuid();
    const QUuid luna = QUuid::createUuid();
    const QUuid lunaVisit = QUuid::createUuid();
    const QUuid belloVisit = QUuid::createUuid();
    const QUuid section = QUuid::createUuid();
    const QUuid newRecord = QUuid::createUuid();
};

class ImportApply : public ImportWorld, public testing::Test
{
protected:
    CRMRepository &repository = store.repository;
};

TEST_F(ImportApply, WritesThePlanWithOneOutboxEntryPerRow)
{
    const ImportApplyResult result = repository.applyImportPlan(plan());

    EXPECT_EQ(result, (ImportApplyResult{result.batchID, 1, 3, 1, 2, 1, 1, 2, 12}));
    EXPECT_EQ(repository.revision(), 1);
    const QList<SavedMutation> queued = savedMutations(context());
    ASSERT_EQ(queued.size(), result.operationsQueued);
    QList<std::pair<SyncEntityType, MutationOperation>> kinds;
    for (const SavedMutation &mutation : queued)
        kinds.append({mutation.payload.entityType(), mutation.operation});
    using enum SyncEntityType;
    const MutationOperation create = MutationOperation::Create;
    const MutationOperation update = MutationOperation::Update;
    EXPECT_EQ(kinds, (QList<std::pair<SyncEntityType, MutationOperation>>{
                         {ImportBatch, create}, {Contact, create}, {Contact, create},
                         {Client, create}, {Contact, create}, {Pet, create}, {Visit, create},
                         {Visit, create}, {Pet, update}, {CustomSection, create},
                         {ImportSourceRecord, create}, {ImportSourceRecord, update}}));

    auto *batch = context().fetchObject<ImportBatchMO>(ImportBatchMO::entityName, result.batchID);
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->sourceFileName(), u"Export.zip"_s);
    EXPECT_EQ(batch->sourceFileSize(), 4096);
    EXPECT_EQ(batch->appliedAt(), store.now);
    EXPECT_EQ(batch->decisionsJSON(), u"{\"ownerMerge|p9\":\"merge\",\"sourceSpecies|C1\":\"dog\"}"_s);
    EXPECT_EQ(queued[0].changedFields,
              (QStringList{u"sourceSystem"_s, u"sourceNamespace"_s, u"sourceFileName"_s,
                           u"sourceFileSHA256"_s, u"sourceFileSize"_s, u"appliedAt"_s,
                           u"summary"_s, u"decisions"_s}));

    // An existing client's new contacts go after the ones it has.
    auto *phone = context().fetchObject<ContactMO>(ContactMO::entityName, annaPhone);
    auto *mail = context().fetchObject<ContactMO>(ContactMO::entityName, annaMail);
    ASSERT_TRUE(phone && mail);
    EXPECT_EQ(phone->sortIndex(), 3);
    EXPECT_EQ(mail->sortIndex(), 4);
    EXPECT_EQ(phone->client(), anna);

    auto *lunaRow = context().fetchObject<PetMO>(PetMO::entityName, luna);
    ASSERT_TRUE(lunaRow);
    EXPECT_EQ(lunaRow->species(), u"cat"_s);
    EXPECT_EQ(lunaRow->breed(), u"Perser"_s);
    EXPECT_EQ(*lunaRow->client()->id(), berta);
    EXPECT_EQ(bello->species(), u"dog"_s);
    EXPECT_EQ(queued[8], (SavedMutation{update, {u"species"_s}, 2, 4, 2, bello->makePayload()}));
}

TEST_F(ImportApply, WritesNewSourceRecordsWholeAndExistingOnesOnlyWithTheirPendingChange)
{
    const QString storedHash = *known->contentHash();
    const QString storedOriginals = *known->originalsJSON();
    const ImportApplyResult result = repository.applyImportPlan(plan());
    const QList<SavedMutation> queued = savedMutations(context());
    ASSERT_EQ(queued.size(), 12);

    auto *added = context().fetchObject<ImportSourceRecordMO>(ImportSourceRecordMO::entityName,
                                                              newRecord);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->localVersion(), 1);
    EXPECT_EQ(added->firstBatchID(), result.batchID);
    EXPECT_EQ(added->collectionID(), u"C1"_s);
    EXPECT_EQ(added->visitID(), lunaVisit);
    EXPECT_EQ(queued[10].changedFields.size(), 18);
    EXPECT_EQ(queued[10].entityLocalVersion, 1);

    EXPECT_EQ(known->contentHash(), storedHash);
    EXPECT_EQ(known->originalsJSON(), storedOriginals);
    EXPECT_EQ(known->pendingChangeHash(), u"bb22"_s);
    EXPECT_EQ(known->lastBatchID(), result.batchID);
    EXPECT_EQ(known->localVersion(), 2);
    EXPECT_EQ(queued[11], (SavedMutation{MutationOperation::Update,
                                         {u"lastBatchID"_s, u"pendingChange"_s,
                                          u"pendingChangeBatchID"_s},
                                         3, 9, 2, known->makePayload()}));
}

TEST_F(ImportApply, AddsMissingSourceSpeciesAnswersAndKeepsStoredOnes)
{
    ImportPlan first = plan();
    first.disputes.append(dispute(u"sourceSpecies|C2"_s, ImportDispute::Kind::SourceSpecies, u"cat"_s));
    repository.setImportDecision(u"sourceSpecies|C1"_s, u"cat"_s);

    repository.applyImportPlan(first);

    EXPECT_EQ(repository.importDecisions().choices,
              (QMap<QString, QString>{{u"sourceSpecies|C1"_s, u"cat"_s},
                                      {u"sourceSpecies|C2"_s, u"cat"_s}}));
}

TEST_F(ImportApply, SkipsSectionsThatExistOrWhoseClientIsInTheTrashOrGone)
{
    ClientMO *trashed = addClient(context(), u"Carla"_s);
    addTrashEntry(context(), TrashRootType::Client, *trashed->id());
    ASSERT_TRUE(context().save());
    ImportPlan skipping = plan();
    const PlannedSection remark = skipping.sections.first();
    skipping.sections = {remark, remark,
                         {QUuid::createUuid(), *trashed->id(), remark.title, remark.text, {}},
                         {QUuid::createUuid(), QUuid::createUuid(), remark.title, remark.text, {}}};

    const ImportApplyResult result = repository.applyImportPlan(skipping);

    EXPECT_EQ(result.sectionsCreated, 1);
    EXPECT_EQ(store.savedCount(CustomSectionMO::entityName), 1);
    EXPECT_EQ(result.operationsQueued, 12);
}

TEST_F(ImportApply, ChangesOutsideTheFingerprintLeaveThePlanInForce)
{
    const ImportPlan planned = plan();
    addSection(context())->setClient(anna);
    bello->setBreed(u"Pudel"_s);
    ASSERT_TRUE(context().save());

    EXPECT_EQ(repository.applyImportPlan(planned).sectionsCreated, 1);
}

// One species rule on both sides: a pet nobody gave a species passes an update from unknown.
TEST(ImportApplySpecies, UpdateChecksTheSpeciesAsTheBaselineReadsIt)
{
    const std::pair<std::optional<QString>, bool> stored[] = {
        {std::nullopt, true}, {u""_s, true}, {u"unknown"_s, true}, {u"cat"_s, false}};
    for (const auto &[species, passes] : stored) {
        ImportWorld world;
        const ImportPlan planned = world.plan();
        world.bello->setValue(PetMO::Species, StoreValue::fromOptional(species));
        world.context().save();
        const QList<qint64> before = world.savedCounts();

        const std::optional<CRMError> error =
            thrownBy<CRMError>([&] { world.store.repository.applyImportPlan(planned); });

        if (passes) {
            EXPECT_EQ(error, std::nullopt);
            EXPECT_EQ(world.bello->species(), u"dog"_s);
        } else {
            EXPECT_EQ(error, CRMError::plain(CRMError::Kind::ImportPlanOutdated));
            EXPECT_EQ(world.savedCounts(), before);
            EXPECT_EQ(world.bello->species(), u"cat"_s);
        }
    }
}

TEST_F(ImportApply, FailedSaveLeavesStoreAndOutboxAsTheyWere)
{
    const ImportPlan planned = plan();
    const QList<qint64> before = savedCounts();
    SaveFaultInjector faults(context());
    faults.failNextCommit();

    EXPECT_TRUE(thrownBy<CRMError>([&] { repository.applyImportPlan(planned); }));

    EXPECT_EQ(savedCounts(), before);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(repository.revision(), 0);
    EXPECT_EQ(bello->species(), u"unknown"_s);
    EXPECT_EQ(known->pendingChangeHash(), std::nullopt);
    EXPECT_EQ(known->localVersion(), 1);
}

struct ImportRefusal
{
    const char *name;
    StoreEnvironment environment;
    /** Changes the store or the plan after planning. */
    std::function<void(ImportWorld &, ImportPlan &)> change;
    CRMError expected;
};

TEST(ImportApplyRefusals, RefusesBeforeTheCommitAndWritesNothing)
{
    using Kind = CRMError::Kind;
    const auto save = [](ImportWorld &world) { EXPECT_TRUE(world.context().save()); };
    const auto none = [](ImportWorld &, ImportPlan &) {};
    const ImportRefusal refusals[] = {
        {"development store", StoreEnvironment::Development, none,
         CRMError::importNotAllowed(StoreEnvironment::Development)},
        {"production store", StoreEnvironment::Production, none,
         CRMError::importNotAllowed(StoreEnvironment::Production)},
        {"nothing to apply, even beside demo data", StoreEnvironment::Test,
         [&](ImportWorld &world, ImportPlan &plan) {
             plan.clients = {plan.clients.first()};
             plan.clients.first().newContacts.clear();
             plan.pets = {plan.pets.first()};
             plan.visits.clear();
             plan.speciesUpdates.clear();
             plan.sections.clear();
             plan.sourceRecords.clear();
             world.anna->setIsDemoRecord(true);
             save(world);
         },
         CRMError::plain(Kind::ImportNothingToApply)},
        {"demo data", StoreEnvironment::ImportReview,
         [&](ImportWorld &world, ImportPlan &) {
             addClient(world.context(), u"Demo"_s)->setIsDemoRecord(true);
             save(world);
         },
         CRMError::plain(Kind::ImportStoreContainsDemoData)},
        {"client renamed after planning", StoreEnvironment::SyncTest,
         [&](ImportWorld &world, ImportPlan &) {
             world.anna->setDisplayName(u"Anna Muster"_s);
             save(world);
         },
         CRMError::plain(Kind::ImportPlanOutdated)},
        {"phone number added after planning", StoreEnvironment::Test,
         [&](ImportWorld &world, ImportPlan &) {
             addContact(world.anna, u"0160 5"_s, 7);
             save(world);
         },
         CRMError::plain(Kind::ImportPlanOutdated)},
        {"pet moved to the trash after planning", StoreEnvironment::Test,
         [&](ImportWorld &world, ImportPlan &) {
             addTrashEntry(world.context(), TrashRootType::Pet, *world.bello->id());
             save(world);
         },
         CRMError::plain(Kind::ImportPlanOutdated)},
        {"existing client the trash hides", StoreEnvironment::Test,
         [&](ImportWorld &world, ImportPlan &plan) {
             addTrashEntry(world.context(), TrashRootType::Client, *world.anna->id());
             save(world);
             plan.baselineFingerprint = world.store.repository.importBaseline().fingerprint();
         },
         CRMError::plain(Kind::ImportPlanOutdated)},
        {"visit source already stored", StoreEnvironment::Test,
         [&](ImportWorld &world, ImportPlan &) {
             VisitMO *visit = addVisit(world.bello);
             visit->setSourceSystem(importSystem);
             visit->setSourceRecordID(u"page-1"_s);
             save(world);
         },
         CRMError::plain(Kind::ImportDuplicate)},
        {"visit source planned twice", StoreEnvironment::Test,
         [&](ImportWorld &, ImportPlan &plan) {
             plan.visits[1].fields.provenance = plan.visits[0].fields.provenance;
         },
         CRMError::plain(Kind::ImportDuplicate)},
        {"damaged source record", StoreEnvironment::Test,
         [&](ImportWorld &world, ImportPlan &) {
             world.known->setValue(ImportSourceRecordMO::OriginalsJSON, u"{"_s);
             save(world);
         },
         CRMError::corruptRecord(SyncEntityType::ImportSourceRecord)},
    };
    for (const ImportRefusal &refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        ImportWorld world(refusal.environment);
        ImportPlan plan = world.plan();
        refusal.change(world, plan);
        const QList<qint64> before = world.savedCounts();
        const int clockReads = world.store.clockReads;

        EXPECT_EQ(thrownBy<CRMError>([&] { world.store.repository.applyImportPlan(plan); }),
                  refusal.expected);

        EXPECT_EQ(world.savedCounts(), before);
        EXPECT_FALSE(world.context().hasChanges());
        // No commit was started: it would have read the clock.
        EXPECT_EQ(world.store.clockReads, clockReads);
    }
}

} // namespace
