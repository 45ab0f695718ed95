/*
 * Tests moveToTrash and restoreFromTrash, and the edits that must be refused while a card is in
 * the trash. The first tests follow successful moves through the entry row, the queued mutations
 * and the reads that hide or show cards. A table of refusals then runs each case on a fresh
 * fixture: an optional preparation, the refused call, and the expected error and text. The last
 * test lets the save fail.
 */
#include "TrashFixture.h"
#include "WriteChecks.h"

#include "domain/pets/PetDraft.h"
#include "domain/pets/facts/PetFactDraft.h"
#include "domain/trash/TrashTexts.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "support/SaveFaultInjector.h"
#include "support/TestSupport.h"
#include "sync/fields/TrashFieldNames.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using TrashWrites = TrashFixture;

// Starts with a space because it is appended to the sentence that gives the reason.
const QString nothingChanged = u" Es wurde nichts verändert."_s;

TEST_F(TrashWrites, MoveWritesOnlyTheEntryAndEveryReadLeavesTheCardOut)
{
    // Kept reads made before the move must notice it.
    EXPECT_EQ(repository.clientList({}).size(), 2);
    EXPECT_EQ(repository.petList({}).size(), 3);
    // Two visits of Bello, one of Luna and one of Max. After the move only Max's is left.
    EXPECT_EQ(repository.dataset().visits().size(), 4);
    EXPECT_EQ(trash(TrashRootType::Client, id(anna), 4000), SaveOutcome::Saved);

    const TrashEntryRecord entry = entryRow(TrashRootType::Client, id(anna))->makeRecord();
    // The entry's ID is derived from root type and card, which is why a second deletion of the
    // same card meets the same row again.
    EXPECT_EQ(entry, (TrashEntryRecord{entryOf(TrashRootType::Client, id(anna)), TrashRootType::Client,
                                       id(anna), TrashState::Trashed, testInstant(4000), {}, {}, {}}));
    const QList<SavedMutation> queued = savedMutations(context());
    ASSERT_EQ(queued.size(), 1);
    EXPECT_EQ(queued[0].operation, MutationOperation::Create);
    EXPECT_EQ(queued[0].changedFields, TrashFieldNames::all());
    EXPECT_EQ(queued[0].entityLocalVersion, 1);
    EXPECT_EQ(queued[0].baseServerRevision, std::nullopt);
    // Moving a card writes no change to the card itself. Reads leave it out because of the entry,
    // and restoring it needs no copy.
    EXPECT_EQ(store.savedCount(ClientMO::entityName), 2); // the card keeps its rows

    EXPECT_FALSE(repository.clientDetail(id(anna)));
    EXPECT_FALSE(repository.petDetail(id(bello)));
    EXPECT_EQ(repository.clientList({}).size(), 1);
    EXPECT_EQ(repository.petList({}).size(), 1);
    EXPECT_EQ(repository.dataset().visits().size(), 1);

    // Already in the trash: nothing to write.
    const qint64 revision = repository.revision();
    // This call runs at second 3600 instead of 4000. It must not restamp the deletion, and neither
    // the revision nor the queue may move.
    EXPECT_EQ(trash(TrashRootType::Client, id(anna)), SaveOutcome::Unchanged);
    EXPECT_EQ(repository.revision(), revision);
    EXPECT_EQ(savedMutations(context()).size(), 1);
}

TEST_F(TrashWrites, DeleteRestoreDeleteKeepsOneEntryRow)
{
    trash(TrashRootType::Pet, id(bello), 4000);
    EXPECT_EQ(restore(TrashRootType::Pet, id(bello), 5000), SaveOutcome::Saved);
    EXPECT_TRUE(repository.petDetail(id(bello)));
    // The card is already back, so this call adds neither a version nor a mutation. Three real
    // writes therefore end at local version 3.
    EXPECT_EQ(restore(TrashRootType::Pet, id(bello), 5500), SaveOutcome::Unchanged);
    trash(TrashRootType::Pet, id(bello), 6000);

    EXPECT_EQ(store.savedCount(TrashEntryMO::entityName), 1);
    const TrashEntryMO *row = entryRow(TrashRootType::Pet, id(bello));
    EXPECT_EQ(row->makeRecord().deletedAt, testInstant(6000));
    EXPECT_EQ(row->restoredAt(), std::nullopt);
    EXPECT_EQ(row->localVersion(), 3);
    const QList<SavedMutation> queued = savedMutations(context());
    ASSERT_EQ(queued.size(), 3);
    EXPECT_EQ(queued[1].operation, MutationOperation::Update);
    // Restoring leaves deletedAt alone; the payload below still carries the time of the first
    // deletion.
    EXPECT_EQ(queued[1].changedFields, (QStringList{u"restoredAt"_s, u"state"_s}));
    ASSERT_TRUE(queued[1].payload.get<TrashEntryPayloadV7>());
    EXPECT_EQ(queued[1].payload.get<TrashEntryPayloadV7>()->deletedAt, testInstant(4000));
    // Deleting again changes all three: a new deletedAt, an emptied restoredAt and the state.
    EXPECT_EQ(queued[2].changedFields, (QStringList{u"deletedAt"_s, u"restoredAt"_s, u"state"_s}));
    EXPECT_EQ(queued[2].entityLocalVersion, 3);
}

TEST_F(TrashWrites, RestoringAClientLeavesItsSeparatelyDeletedPetInTheTrash)
{
    // The pet has to go first. Once Anna is in the trash, moving Bello is refused, as a row of the
    // table below shows.
    trash(TrashRootType::Pet, id(bello), 4000);
    trash(TrashRootType::Client, id(anna), 5000);
    EXPECT_EQ(repository.clientList({}).size(), 1);
    EXPECT_EQ(repository.petList({}).size(), 1);
    restore(TrashRootType::Client, id(anna));

    EXPECT_TRUE(repository.clientDetail(id(anna)));
    EXPECT_TRUE(repository.petDetail(id(luna)));
    EXPECT_FALSE(repository.petDetail(id(bello)));
    EXPECT_EQ(repository.clientList({}).size(), 2);
    EXPECT_EQ(repository.petList({}).size(), 2);
    // Luna's visit is back and Max's was never gone. Bello's two stay hidden through his own
    // entry.
    EXPECT_EQ(repository.dataset().visits().size(), 2);
    EXPECT_FALSE(repository.visitRecord(id(belloVisit)));
    // His visits have no entries of their own, so restoring the pet is enough to bring them back.
    restore(TrashRootType::Pet, id(bello));
    EXPECT_TRUE(repository.visitRecord(id(belloVisit)));
}

// One case of the table. before may be empty; run is the call that has to throw expected, whose
// German description is text.
struct RefusalRow
{
    const char *situation;
    std::function<void(TrashFixture &)> before;
    std::function<void(TrashFixture &)> run;
    CRMError expected;
    QString text;
};

// GoogleTest finds this by argument-dependent lookup and prints the situation instead of the raw
// bytes of the row, so it must stay in the namespace of RefusalRow.
void PrintTo(const RefusalRow &row, std::ostream *out)
{
    *out << row.situation;
}

class TrashRefusal : public TrashFixture, public testing::WithParamInterface<RefusalRow>
{
};

TEST_P(TrashRefusal, RefusesWithTheGermanTextAndChangesNothing)
{
    // Calling an empty std::function would throw, and rows that start from the plain fixture have
    // none.
    if (GetParam().before)
        GetParam().before(*this);
    // The preparation has run outside this check, so its writes belong to the state that must
    // remain unchanged.
    expectRefused(store, TrashEntryMO::entityName, [this] { GetParam().run(*this); },
                  GetParam().expected, GetParam().text);
}

using Root = TrashRootType;

void trashAnna(TrashFixture &f)
{
    f.trash(Root::Client, f.id(f.anna));
}
void trashBello(TrashFixture &f)
{
    f.trash(Root::Pet, f.id(f.bello));
}
void restoreBello(TrashFixture &f)
{
    f.restore(Root::Pet, f.id(f.bello));
}
// Only marks the entry as purged; the card's rows stay. changeEntry adds the entry first if the
// card was never trashed.
void purge(TrashFixture &f, Root root, const QUuid &cardID)
{
    f.changeEntry(root, cardID, [](TrashEntryMO &entry) { entry.setTrashState(TrashState::Purged); });
}
/** A fact of Bello, saved, for the fact writes on a pet in the trash. */
QUuid belloFact(TrashFixture &f)
{
    // Written through the context because the table calls this after Bello was trashed, when the
    // repository would refuse writes on him.
    PetObservationMO *fact = addPetObservation(f.context(), f.id(f.bello));
    // Proposed, so that accepting or rejecting the fact would be a real change.
    fact->setStatus(u"proposed"_s);
    EXPECT_TRUE(f.context().save());
    return f.id(fact);
}

// Variables of one source file are initialised from top to bottom, so nothingChanged has to stand
// above this line and the table that copies the text below it.
const QString gateText = *TrashFixture::closedGate().refusal() + nothingChanged;
const QString petDeleted = u"Tier wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s;

// The cases cover the gate, cards and entries that are missing or purged, owners in the trash,
// damaged entries, and finally ordinary edits of a trashed pet.
const RefusalRow refusalRows[] = {
    {"the gate refuses the delete", {},
     [](TrashFixture &f) { f.repository.moveToTrash(Root::Client, f.id(f.anna), TrashFixture::closedGate()); },
     CRMError::trashNotAllowed(*TrashFixture::closedGate().refusal()), gateText},
    {"the gate refuses the restore", trashAnna,
     [](TrashFixture &f) {
         // Anna was trashed with the open gate, so only the closed gate can be the reason for the
         // refusal.
         f.repository.restoreFromTrash(f.entryOf(Root::Client, f.id(f.anna)), TrashFixture::closedGate());
     },
     CRMError::trashNotAllowed(*TrashFixture::closedGate().refusal()), gateText},
    {"the card vanished between menu and confirmation", {},
     [](TrashFixture &f) { f.trash(Root::Visit, QUuid::createUuid()); },
     CRMError::notFound(SyncEntityType::Visit),
     u"Besuch wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s},
    {"the card's entry was purged", [](TrashFixture &f) { purge(f, Root::Pet, f.id(f.bello)); }, trashBello,
     CRMError::recordDeleted(SyncEntityType::Pet), petDeleted},
    {"the pet went to the trash with its client", trashAnna, trashBello,
     CRMError::recordDeleted(SyncEntityType::Pet), petDeleted},
    {"restore while the client is in the trash",
     [](TrashFixture &f) {
         // From the inside out, because Bello could no longer be moved once his client is in the
         // trash.
         trashBello(f);
         trashAnna(f);
     },
     restoreBello,
     CRMError::trashNotAllowed(TrashTexts::restoreRefusal(u"Bello"_s, {{Root::Client, u"Anna"_s}})),
     TrashTexts::restoreRefusal(u"Bello"_s, {{Root::Client, u"Anna"_s}}) + nothingChanged},
    {"restore a visit while its pet and client are in the trash",
     [](TrashFixture &f) {
         // Visit, pet, client, again from the inside out. The refusal names the owners the other
         // way round, client first.
         f.trash(Root::Visit, f.id(f.belloVisit));
         trashBello(f);
         trashAnna(f);
     },
     [](TrashFixture &f) { f.restore(Root::Visit, f.id(f.belloVisit)); },
     CRMError::trashNotAllowed(TrashTexts::restoreRefusal(
         u"Besuch 01.03.2026 – Bello"_s, {{Root::Client, u"Anna"_s}, {Root::Pet, u"Bello"_s}})),
     TrashTexts::restoreRefusal(u"Besuch 01.03.2026 – Bello"_s,
                                {{Root::Client, u"Anna"_s}, {Root::Pet, u"Bello"_s}})
         + nothingChanged},
    {"restore an entry already purged",
     [](TrashFixture &f) {
         trashBello(f);
         purge(f, Root::Pet, f.id(f.bello));
     },
     restoreBello, CRMError::recordDeleted(SyncEntityType::Pet), petDeleted},
    {"restore after the client was purged",
     [](TrashFixture &f) {
         // Bello's own entry could still be restored, but his client is gone for good. The error
         // therefore is recordDeleted and not the hint to restore Anna first.
         trashBello(f);
         purge(f, Root::Client, f.id(f.anna));
     },
     restoreBello, CRMError::recordDeleted(SyncEntityType::Pet), petDeleted},
    {"restore an unknown entry", {},
     [](TrashFixture &f) { f.repository.restoreFromTrash(QUuid::createUuid(), TrashFixture::openGate()); },
     CRMError::notFound(SyncEntityType::TrashEntry),
     u"Papierkorb wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s},
    {"restore a damaged entry",
     [](TrashFixture &f) {
         // The entry is still found under its ID, but its root type cannot be read, so the result
         // is corruptRecord and not notFound.
         trashBello(f);
         f.changeEntry(Root::Pet, f.id(f.bello), [](TrashEntryMO &entry) { entry.setRootType(u"shelf"_s); });
     },
     restoreBello, CRMError::corruptRecord(SyncEntityType::TrashEntry),
     u"Ein gespeicherter Datensatz (Papierkorb) ist unvollständig. Es wurde nichts verändert."_s},
    {"restore while an owner entry cannot be read",
     [](TrashFixture &f) {
         // Anna is still hidden but cannot be named as the owner in the way, hence the refusal
         // with an empty list of owners.
         trashBello(f);
         // It hides Anna, but not under the id her entry should have.
         f.changeEntry(Root::Client, f.id(f.anna),
                       [](TrashEntryMO &entry) { entry.setId(QUuid::createUuid()); });
     },
     restoreBello, CRMError::trashNotAllowed(TrashTexts::restoreRefusal(u"Bello"_s, {})),
     TrashTexts::restoreRefusal(u"Bello"_s, {}) + nothingChanged},
    {"a form saved for a card trashed meanwhile", trashBello,
     [](TrashFixture &f) {
         // Taken from the row itself, since the repository's reads leave a trashed pet out. Draft
         // and baseline differ in the name, so there is a real edit to refuse.
         PetDraft draft = PetDraft::fromRecord(f.bello->makeRecord());
         const PetDraft baseline = draft;
         draft.name = u"Rex"_s;
         f.repository.updatePet(f.id(f.bello), draft, baseline);
     },
     CRMError::recordDeleted(SyncEntityType::Pet), petDeleted},
    {"a fact status changed on a pet in the trash", trashBello,
     [](TrashFixture &f) { f.repository.setFactStatus(belloFact(f), PetFactStatusValue::Rejected); },
     CRMError::recordDeleted(SyncEntityType::Pet), petDeleted},
    {"a fact corrected on a pet in the trash", trashBello,
     [](TrashFixture &f) {
         // The same draft is passed twice, so the refusal cannot depend on a difference between
         // the two.
         PetFactDraft draft;
         draft.text = u"Beißt"_s;
         f.repository.editFact(belloFact(f), draft, draft);
     },
     CRMError::recordDeleted(SyncEntityType::Pet), petDeleted},
    {"a proposal accepted on a pet in the trash", trashBello,
     [](TrashFixture &f) { f.repository.acceptProposedFact(belloFact(f)); },
     CRMError::recordDeleted(SyncEntityType::Pet), petDeleted},
    {"a fact copied into the note of a pet in the trash", trashBello,
     [](TrashFixture &f) { f.repository.appendFactToPetNote(belloFact(f)); },
     CRMError::recordDeleted(SyncEntityType::Pet), petDeleted},
};

INSTANTIATE_TEST_SUITE_P(Table, TrashRefusal, testing::ValuesIn(refusalRows));

TEST_F(TrashWrites, AFailedSaveLeavesTheCardWhereItWas)
{
    SaveFaultInjector faults(context());
    // Armed after the fixture has saved its cards, so it hits the commit of the move.
    faults.failNextCommit();
    const std::optional<CRMError> error =
        thrownBy<CRMError>([&] { trash(TrashRootType::Client, id(anna)); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), CRMError::Kind::SaveFailed);
    // Changes left pending here would be written by the next save, and the card would disappear
    // after all.
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(store.savedCount(TrashEntryMO::entityName), 0);
    EXPECT_EQ(store.savedCount(PendingMutationMO::entityName), 0);
    EXPECT_TRUE(repository.clientDetail(id(anna)));
}

} // namespace
