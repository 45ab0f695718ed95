/*
 * Exercises the repository side of the backfill from imported records: reading its input, keeping
 * the review answers and writing the planned facts. The fixture adds import records that point at
 * a pet or visit, and builds planned facts whose ids depend on field and source key alone. The
 * tests save their rows first, then call the repository and look at what it returned, at its
 * revision and at the queued mutations. The refused calls are checked together with the error and
 * the German text the user gets.
 */
#include "PetFactFixture.h"
#include "WriteChecks.h"

#include "domain/backfill/LegacyBackfillApplyResult.h"
#include "domain/backfill/LegacyBackfillIdentity.h"
#include "domain/backfill/LegacyBackfillInput.h"
#include "domain/backfill/PlannedLegacyFact.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/StoreModel.h"
#include "persistence/model/import/ImportDecisionMO.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class LegacyBackfillRepository : public PetFactFixture
{
protected:
    // A null pet or visit leaves that reference empty, while the client is Anna in any case. The
    // record is not saved here; the caller does that after its last change.
    ImportSourceRecordMO *addRecord(const QString &key, PetMO *pet, VisitMO *visit = nullptr)
    {
        ImportSourceRecordMO *record = addImportRecord(context());
        record->setSourceKey(key);
        record->setCollectionTitle(u"Hunde"_s);
        record->setPetID(pet ? pet->id() : std::nullopt);
        record->setVisitID(visit ? visit->id() : std::nullopt);
        record->setClientID(anna->id());
        return record;
    }

    // The id is computed from field and key, so planning the same fact twice gives the same id.
    // The raw text is the same for whatever field is passed; tests that need a value set it on the
    // returned fact.
    PlannedLegacyFact fact(LegacySourceField field, const QString &key, PetFactStatusValue status) const
    {
        PlannedLegacyFact planned;
        planned.id = LegacyBackfillIdentity::factID(field, key);
        planned.field = field;
        planned.petID = *bello->id();
        planned.status = status;
        planned.rawText = u"12 kg"_s;
        planned.sourceKey = key;
        planned.sourceLabel = LegacyBackfillIdentity::sourceLabel(u"Hunde"_s, field);
        return planned;
    }

    // One fact per status: active, proposed and rejected. Two of them carry a weight and only the
    // age has a day, which lets the write test tell counted from uncounted facts and dated from
    // undated ones.
    QList<PlannedLegacyFact> threeFacts() const
    {
        PlannedLegacyFact weight = fact(LegacySourceField::Rasse, u"k1"_s, PetFactStatusValue::Active);
        weight.weight = WeightValue::parse(u"12 kg"_s);
        PlannedLegacyFact age = fact(LegacySourceField::Alter, u"k1"_s, PetFactStatusValue::Proposed);
        age.textValue = u"3 Jahre"_s;
        age.observedOn = CalendarDate::fromIsoString(u"2024-03-01");
        PlannedLegacyFact skipped = fact(LegacySourceField::Notizen, u"k2"_s, PetFactStatusValue::Rejected);
        skipped.weight = WeightValue::parse(u"8 kg"_s);
        return {weight, age, skipped};
    }
};

// The record k3 points at a pet and a visit in the trash: its row is still part of the input, but
// neither Mia nor her visit is. Rex is in no record either, so bello is the one pet left.
TEST_F(LegacyBackfillRepository, TheInputHoldsEveryRowButOnlyTheVisibleRecordsTheRowsName)
{
    VisitMO *visit = addVisit(bello);
    VisitMO *oddDate = addVisit(bello);
    // The month lacks its leading zero, so the date cannot be read. The visit itself stays in the
    // input, with an empty date.
    oddDate->setVisitDate(u"2026-3-01"_s);
    PetMO *rex = addPet(anna, u"Rex"_s);
    PetMO *trashed = addPet(anna, u"Mia"_s);
    VisitMO *trashedVisit = addVisit(bello);
    // Added in reverse on purpose: the contact with position 2 comes first here, but the input
    // must list position 1 before it. The contact without a kind is read as Other.
    addContact(anna, u"0171 2345678"_s, 2);
    addContact(anna, u"030 123456"_s, 1)->setKind(QString());
    addRecord(u"k1"_s, bello, visit);
    addRecord(u"k2"_s, bello, oddDate);
    addRecord(u"k3"_s, trashed, trashedVisit)->setResolution(SourceResolution::Deferred);
    addTrashEntry(context(), TrashRootType::Pet, *trashed->id());
    addTrashEntry(context(), TrashRootType::Visit, *trashedVisit->id());
    PetObservationMO *ownFact = addFact(bello, PetFactKindValue::Weight);
    // Left out of the expected facts, since Rex is not named by a record and this fact is manual.
    // The imported fact of the same pet below is expected.
    addFact(rex, PetFactKindValue::Weight);
    PetObservationMO *importedFact = addFact(rex, PetFactKindValue::Age, std::nullopt,
                                             PetFactStatusValue::Active, PetFactSourceValue::Import);
    ASSERT_TRUE(context().save());
    repository.setLegacyBackfillDecision(u"stage7|notizen|k1"_s, LegacyReviewChoice::Skip);

    const LegacyBackfillInput input = repository.legacyBackfillInput();

    EXPECT_EQ(input.rows.size(), 3);
    EXPECT_EQ(input.pets.keys(), QList<QUuid>{*bello->id()});
    const LegacyBackfillInput::Pet pet = input.pets.value(*bello->id());
    EXPECT_EQ(pet.clientID, anna->id());
    EXPECT_EQ(pet.sex, PetSexValue::Female);
    EXPECT_EQ(input.visits.size(), 2);
    EXPECT_EQ(input.visits.value(*visit->id()).date, CalendarDate::fromIsoString(u"2026-03-01"));
    EXPECT_EQ(input.visits.value(*visit->id()).petID, bello->id());
    EXPECT_EQ(input.visits.value(*oddDate->id()).date, std::nullopt);
    EXPECT_EQ(input.contactsByClient.value(*anna->id()),
              (QList<LegacyBackfillInput::Contact>{{ContactKindValue::Other, u"030 123456"_s},
                                                   {ContactKindValue::Phone, u"0171 2345678"_s}}));
    // Both id lists are sorted before they are compared, so the check does not depend on the order
    // in which the facts are read.
    QList<QUuid> factIDs;
    for (const PetFactRecord &record : input.facts)
        factIDs.append(record.id);
    std::sort(factIDs.begin(), factIDs.end());
    QList<QUuid> expected{*ownFact->id(), *importedFact->id()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(factIDs, expected);
    EXPECT_EQ(input.decisions, (QHash<QString, LegacyReviewChoice>{{u"stage7|notizen|k1"_s, LegacyReviewChoice::Skip}}));
}

TEST_F(LegacyBackfillRepository, ACorruptSourceRowStopsTheRead)
{
    // The value is set by attribute name because it is no known resolution. One such row ends the
    // whole read with an error, unlike a review answer with an unknown choice, which is merely
    // left out.
    addRecord(u"k1"_s, bello)->setValue(u"resolution", u"vielleicht"_s);
    ASSERT_TRUE(context().save());

    const std::optional<CRMError> error = thrownBy<CRMError>([&] { repository.legacyBackfillInput(); });

    ASSERT_TRUE(error);
    EXPECT_EQ(*error, CRMError::corruptRecord(SyncEntityType::ImportSourceRecord));
}

TEST_F(LegacyBackfillRepository, ReviewAnswersAreKeptRemovedAndOnlyKnownOnesRead)
{
    const QString key = u"stage7|rasse|k1"_s;
    repository.setLegacyBackfillDecision(key, LegacyReviewChoice::Apply);
    // Taken between two identical answers: the second one must not make a commit, so the revision
    // stays the same.
    const qint64 revision = repository.revision();
    repository.setLegacyBackfillDecision(key, LegacyReviewChoice::Apply);
    EXPECT_EQ(repository.revision(), revision);
    repository.setLegacyBackfillDecision(key, LegacyReviewChoice::Skip);
    EXPECT_EQ(repository.legacyBackfillDecisions().value(key), LegacyReviewChoice::Skip);

    // Inserted directly, since the choice is a text that no LegacyReviewChoice stands for. The row
    // stays in the store, but reading the decisions passes over it.
    auto *odd = context().insert<ImportDecisionMO>(ImportDecisionMO::entityName);
    odd->setKey(u"stage7|rasse|k2"_s);
    odd->setChoice(u"später"_s);
    ASSERT_TRUE(context().save());
    EXPECT_EQ(repository.legacyBackfillDecisions().keys(), QList<QString>{key});

    // An empty choice removes the answer. The odd row is still stored at this point, and the
    // result is empty all the same.
    repository.setLegacyBackfillDecision(key, std::nullopt);
    EXPECT_TRUE(repository.legacyBackfillDecisions().isEmpty());
    // Review answers stay on this device: none of the writes above has queued a mutation for sync.
    EXPECT_EQ(store.savedCount(PendingMutationMO::entityName), 0);

    // The key lacks the leading "stage7|" that the accepted keys have, so the answer is refused.
    expectRefused(store, ImportDecisionMO::entityName,
                  [&] { repository.setLegacyBackfillDecision(u"rasse|k1"_s, LegacyReviewChoice::Apply); },
                  CRMError::legacyBackfillNotAllowed(u"Unbekannte Entscheidung."_s),
                  u"Unbekannte Entscheidung. Es wurde nichts übernommen."_s);
}

// Nothing in the store keeps two rows from having the same key, so reading, changing and removing
// an answer must agree on how to treat them. Here "apply" is inserted before "skip", and Apply is
// what is read.
TEST_F(LegacyBackfillRepository, RowsSharingAKeyAreReadAndWrittenThroughTheFirst)
{
    const QString key = u"stage7|rasse|k1"_s;
    for (const char *choice : {"apply", "skip"}) {
        auto *row = context().insert<ImportDecisionMO>(ImportDecisionMO::entityName);
        row->setKey(key);
        row->setChoice(QString::fromLatin1(choice));
    }
    ASSERT_TRUE(context().save());
    EXPECT_EQ(repository.legacyBackfillDecisions().value(key), LegacyReviewChoice::Apply);

    // Going to Skip and back to Apply makes the stored answer change twice; the read below must
    // follow the last write and not the second row.
    repository.setLegacyBackfillDecision(key, LegacyReviewChoice::Skip);
    repository.setLegacyBackfillDecision(key, LegacyReviewChoice::Apply);
    EXPECT_EQ(repository.legacyBackfillDecisions().value(key), LegacyReviewChoice::Apply);

    // Removing the answer leaves no other row of the key to come forward.
    repository.setLegacyBackfillDecision(key, std::nullopt);
    EXPECT_TRUE(repository.legacyBackfillDecisions().isEmpty());
    EXPECT_EQ(store.savedCount(ImportDecisionMO::entityName), 0);
}

// Three creates are queued, one of them for the rejected fact, so a skipped fact is stored as
// well. The counts by kind add up to two only: two facts hold a weight, but one of them is
// counted.
TEST_F(LegacyBackfillRepository, WritesEachFactOnceWithItsCreateQueued)
{
    const LegacyBackfillApplyResult result = repository.writeLegacyBackfillFacts(threeFacts());

    EXPECT_EQ(result, (LegacyBackfillApplyResult{2, 1, 1, 1, {{u"weight"_s, 1}, {u"age"_s, 1}}}));
    const auto weight = repository.petFact(threeFacts().at(0).id);
    ASSERT_TRUE(weight);
    // The planned weight had no day, and the stored fact must not be given one.
    EXPECT_EQ(weight->observedOn, std::nullopt);
    EXPECT_EQ(weight->weight, WeightValue::parse(u"12 kg"_s));
    EXPECT_EQ(weight->source, PetFactSourceValue::Import);
    EXPECT_EQ(weight->sourceLabel, u"Altdaten Hunde"_s);
    const auto age = repository.petFact(threeFacts().at(1).id);
    EXPECT_EQ(age->weight, std::nullopt);
    EXPECT_EQ(age->textValue, u"3 Jahre"_s);
    EXPECT_EQ(age->status, PetFactStatusValue::Proposed);
    const QList<SavedMutation> queued = savedMutations(context());
    ASSERT_EQ(queued.size(), 3);
    EXPECT_EQ(queued.first().operation, MutationOperation::Create);
    EXPECT_EQ(queued.first().entityLocalVersion, 1);

    const qint64 revision = repository.revision();
    // threeFacts() builds the same ids again, so the facts are found in the store. The second run
    // therefore counts nothing and makes no commit.
    EXPECT_EQ(repository.writeLegacyBackfillFacts(threeFacts()), LegacyBackfillApplyResult());
    EXPECT_EQ(repository.revision(), revision);
}

// The fact that cannot be written stands last in both lists, behind two good ones. Writing fact by
// fact without a common rollback would leave those two in the store.
TEST_F(LegacyBackfillRepository, AFactOfAPetGoneMeanwhileRollsTheWholeWriteBack)
{
    QList<PlannedLegacyFact> facts = threeFacts();
    PetMO *gone = addPet(anna, u"Rex"_s);
    PetMO *trashed = addPet(anna, u"Mia"_s);
    // Saved once before the deletion, so that Rex is a pet that really was in the store and is
    // gone by the time of the write.
    ASSERT_TRUE(context().save());
    facts.last().petID = *gone->id();
    QList<PlannedLegacyFact> hidden = threeFacts();
    hidden.last().petID = *trashed->id();
    context().deleteObject(gone);
    addTrashEntry(context(), TrashRootType::Pet, *trashed->id());
    ASSERT_TRUE(context().save());

    // The two lists fail differently: a pet whose row is gone counts as not found, a pet in the
    // trash as deleted.
    expectRefused(store, PetObservationMO::entityName, [&] { repository.writeLegacyBackfillFacts(facts); },
                  CRMError::notFound(SyncEntityType::Pet),
                  u"Tier wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s);
    expectRefused(store, PetObservationMO::entityName, [&] { repository.writeLegacyBackfillFacts(hidden); },
                  CRMError::recordDeleted(SyncEntityType::Pet),
                  u"Tier wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s);
}

} // namespace
