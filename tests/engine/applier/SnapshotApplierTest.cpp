/*
 * Checks the general rules of applying a server snapshot: how a new row is filled, when a revision
 * counts as newer, and which snapshots are refused without leaving a change in the local store.
 * Revisions and refusals are table-driven. A refusal row first arranges the stores and hands back
 * a closure; the test saves the local store, runs the closure, then compares the error and looks
 * for unsaved changes. The small builders between the tests supply the rows and snapshot edits for
 * that table.
 */
#include "engine/applier/SnapshotApplier.h"

#include "persistence/model/BookingIntakeMO.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/import/ImportBatchMO.h"
#include "persistence/model/import/ImportSourceRecordMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/PetObservationMO.h"
#include "persistence/model/shop/ShopProductMO.h"
#include "persistence/model/shop/ShopSaleMO.h"
#include "persistence/model/TagAssignmentMO.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/model/VisitMO.h"
#include "engine/applier/SnapshotWriters.h"
#include "engine/ledger/SyncLedgerError.h"

#include "support/ModelStore.h"
#include "support/TestSupport.h"
#include "sync/SamplePayloads.h"

#include "ApplierStores.h"
#include "ShopSnapshots.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using ApplierOutcome = SnapshotApplier::Outcome;

// Applies at revision 1 without force and reads the event's id from the snapshot. Cases in which
// the two ids must differ, or in which the snapshot has no id to read, call apply directly
// instead.
SnapshotApplier::Outcome applierApplyTo(StoreContext &context, SyncEntityType type, const JSONValue &snapshot)
{
    return SnapshotApplier::apply(type, idOf(snapshot), 1, snapshot, context, false);
}

// An insert takes content and times from the snapshot and the server revision from the call, but
// the local version starts afresh.
TEST(SnapshotApplier, NewRecordTakesTheServersCreationTimeWithVersionOne)
{
    ApplierStores stores;
    ClientMO *remote = addClient(*stores.server, u"Anna Berg"_s);
    remote->setCity(u"Kiel"_s);
    // A version far from 1 on the server's row, so that copying it by mistake would show up below,
    // where the new row must have version 1.
    remote->setLocalVersion(57);
    const JSONValue snapshot = snapshotOf(SyncEntityType::Client, remote);

    EXPECT_EQ(SnapshotApplier::apply(SyncEntityType::Client, *remote->id(), 9, snapshot, *stores.local, false),
              ApplierOutcome::Written);
    const auto *row = stores.local->fetchObject<ClientMO>(ClientMO::entityName, *remote->id());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->displayName(), u"Anna Berg"_s);
    EXPECT_EQ(row->city(), u"Kiel"_s);
    EXPECT_EQ(row->localVersion(), 1);
    // Both times are those of the server's row, not the moment of applying.
    EXPECT_EQ(row->createdAt(), testInstant());
    EXPECT_EQ(row->updatedAt(), testInstant(60));
    EXPECT_EQ(row->serverRevision(), 9);
    EXPECT_FALSE(row->isDemoRecord());
    EXPECT_TRUE(stores.local->save());
}

// One case of the revision rule: what the row holds, what arrives, and whether the write is
// forced.
struct ApplierRevisionRow
{
    const char *name;
    // Empty for a row that has never received a server revision. Such a row accepts the first one
    // that arrives.
    std::optional<qint64> stored;
    qint64 incoming;
    bool force;
    ApplierOutcome outcome;
};

class SnapshotApplierRevision : public testing::TestWithParam<ApplierRevisionRow>
{
};

// Applies a changed name to a saved client and expects either a full write or no touch at all.
TEST_P(SnapshotApplierRevision, WritesOnlyNewerRevisionsUnlessForced)
{
    const ApplierRevisionRow &row = GetParam();
    ApplierStores stores;
    ClientMO *client = addClient(*stores.local, u"Anna"_s);
    client->setLocalVersion(4);
    client->setServerRevision(row.stored);
    // Saved before the apply, since the stale cases are recognised by the store having no unsaved
    // changes afterwards.
    ASSERT_TRUE(stores.local->save());
    // The new name marks the write. The rest of the snapshot equals the stored client, so the name
    // tells whether the content was taken.
    const JSONValue snapshot = withValue(snapshotOf(SyncEntityType::Client, client), u"displayName"_s,
                                         JSONValue::fromString(u"Berta"_s));

    EXPECT_EQ(SnapshotApplier::apply(SyncEntityType::Client, *client->id(), row.incoming, snapshot,
                                     *stores.local, row.force),
              row.outcome);
    // A stale snapshot must leave even the bookkeeping alone. The checks after this block describe
    // a written row and would fail for a stale one, hence the early return.
    if (row.outcome == ApplierOutcome::Stale) {
        EXPECT_FALSE(stores.local->hasChanges());
        return;
    }
    EXPECT_EQ(client->displayName(), u"Berta"_s);
    // Starts at 4 and goes up by one with the write, independent of the server revision.
    EXPECT_EQ(client->localVersion(), 5);
    // The row takes the incoming revision even if it is lower: in ForcedOlderRevision the stored 5
    // becomes 2.
    EXPECT_EQ(client->serverRevision(), row.incoming);
}

// With 5 stored, an unforced 5 or 4 is stale and 6 is written, so the incoming revision has to be
// strictly greater. Force lifts that condition for 5 and for 2.
INSTANTIATE_TEST_SUITE_P(
    Rows, SnapshotApplierRevision,
    testing::Values(ApplierRevisionRow{"SameRevision", 5, 5, false, ApplierOutcome::Stale},
                    ApplierRevisionRow{"OlderRevision", 5, 4, false, ApplierOutcome::Stale},
                    ApplierRevisionRow{"NewerRevision", 5, 6, false, ApplierOutcome::Written},
                    ApplierRevisionRow{"ForcedSameRevision", 5, 5, true, ApplierOutcome::Written},
                    ApplierRevisionRow{"ForcedOlderRevision", 5, 2, true, ApplierOutcome::Written},
                    ApplierRevisionRow{"NoServerRevision", std::nullopt, 1, false, ApplierOutcome::Written}),
    sample::RowName());

// The call carries a null snapshot, an unknown id and force. Since the error is still
// ExcludedEntityType and not InvalidSnapshot, the kind is judged before the content, and force
// does not get round it.
TEST(SnapshotApplier, RefusesTheShopKindsBeforeAnyLookup)
{
    ApplierStores stores;
    for (const SyncEntityType type : {SyncEntityType::ShopProduct, SyncEntityType::ShopSale,
                                      SyncEntityType::ShopSaleLine, SyncEntityType::ShopStockMovement}) {
        const auto error = thrownBy<SyncLedgerError>([&] {
            SnapshotApplier::apply(type, QUuid::createUuid(), 1, JSONValue(), *stores.local, true);
        });
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->kind(), SyncLedgerError::Kind::ExcludedEntityType);
        // The error's text is the raw name of the refused kind, which tells the four apart.
        EXPECT_EQ(error->text(), enumRawValue(type));
    }
}

// A refused snapshot: the arrangement saves the local store and gives back the application.
struct ApplierRefusalRow
{
    const char *name;
    // Works in two stages. The outer function creates rows and the snapshot, the inner one only
    // applies, which lets the test save the local store in between.
    std::function<std::function<void()>(ApplierStores &)> arrange;
    SyncLedgerError::Kind error;
    // The kind the error names, or empty for an error that names none, as with SourceKeyTaken.
    std::optional<SyncEntityType> entity;
};

class SnapshotApplierRefusal : public testing::TestWithParam<ApplierRefusalRow>
{
};

// Besides the right error, each row requires that the refusal leaves no unsaved change behind, so
// the checks have to come before the row is touched or created.
TEST_P(SnapshotApplierRefusal, ThrowsBeforeTheFirstWrite)
{
    const ApplierRefusalRow &row = GetParam();
    ApplierStores stores;
    // The returned closure holds pointers into these stores and is run while they are still alive
    // in this test.
    const std::function<void()> apply = row.arrange(stores);
    // Arranged local rows are saved so that they do not count as changes later. The second
    // condition covers rows that arrange nothing locally, where save has nothing to write.
    ASSERT_TRUE(stores.local->save() || !stores.local->hasChanges());

    const auto error = thrownBy<SyncLedgerError>(apply);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), row.error);
    EXPECT_EQ(error->entity(), row.entity);
    EXPECT_FALSE(stores.local->hasChanges());
}

// The refusal of a snapshot of the server row, changed by `change`.
template <typename Make>
std::function<std::function<void()>(ApplierStores &)> applierRefusing(SyncEntityType type, Make make,
                                                             std::function<JSONValue(const JSONValue &)> change)
{
    // Captures by copy, because the function is stored in the test table and runs long after
    // applierRefusing has returned.
    return [=](ApplierStores &stores) -> std::function<void()> {
        // The snapshot is finished during the arrangement, so the inner closure contains nothing
        // but the apply and an error can only come from there.
        const JSONValue snapshot = change(snapshotOf(type, make(stores)));
        StoreContext *local = stores.local.get();
        return [=] { applierApplyTo(*local, type, snapshot); };
    };
}

// Builds the edit for applierRefusing that replaces one member and leaves the others as they were.
// Key and value are copied into the function, since it outlives this call.
std::function<JSONValue(const JSONValue &)> applierSetting(const QString &key, const JSONValue &value)
{
    return [=](const JSONValue &snapshot) { return withValue(snapshot, key, value); };
}

JSONValue applierText(const QString &value)
{
    return JSONValue::fromString(value);
}

// A fresh random id, which therefore matches no row in either store. The table uses it for
// references to absent rows and for ids that do not fit their record.
JSONValue applierNewID()
{
    return applierText(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

// The applierServer builders create their rows in the server store alone. To the local store such
// a record is new, and so are its parents.
StoredObject *applierServerClient(ApplierStores &stores)
{
    return addClient(*stores.server, u"Anna"_s);
}

// The unedited snapshot is already enough for PetWithoutItsClient: the client exists on the server
// side only, which gives ParentMissing.
StoredObject *applierServerPet(ApplierStores &stores)
{
    return addPet(addClient(*stores.server, u"Anna"_s), u"Bello"_s);
}

// The pet is absent locally too, yet the impossible day 2024-02-30 is reported as InvalidSnapshot.
// The day is thus checked before a missing parent is reported.
StoredObject *applierServerVisit(ApplierStores &stores)
{
    return addVisit(addPet(addClient(*stores.server, u"Anna"_s), u"Bello"_s));
}

// The section gets a pet as a proper owner, so the edited ownerType "contact" is what makes the
// snapshot invalid.
StoredObject *applierServerSection(ApplierStores &stores)
{
    CustomSectionMO *section = addSection(*stores.server);
    section->setPet(addPet(addClient(*stores.server, u"Anna"_s), u"Bello"_s));
    return section;
}

// Serves two rows. Unedited, it fails as ParentMissing because the tag definition is not in the
// local store. With a random id it fails as InvalidSnapshot, although the event's id is the same,
// so the id has to fit the assignment and is checked before the definition is missed.
StoredObject *applierServerAssignment(ApplierStores &stores)
{
    return addTagAssignment(addTagDefinition(*stores.server, u"flag"_s),
                            SectionOwner::client(*addClient(*stores.server, u"Anna"_s)->id()));
}

// The entry's id belongs to its root: replacing only rootID breaks the pair and makes the snapshot
// invalid.
StoredObject *applierServerTrashEntry(ApplierStores &stores)
{
    return addTrashEntry(*stores.server, TrashRootType::Pet, QUuid::createUuid());
}

StoredObject *applierServerIntake(ApplierStores &stores)
{
    return addBookingIntake(*stores.server);
}

// The applierLocal builders create the row in the local store, so the edited snapshot meets an
// existing row. That suits rules about what an update may not change, here the booking an intake
// came from.
StoredObject *applierLocalIntake(ApplierStores &stores)
{
    return addBookingIntake(*stores.local);
}

// Stored with kind "group"; the table then sends "flag" for the same definition, and a definition
// may not change its kind.
StoredObject *applierLocalDefinition(ApplierStores &stores)
{
    return addTagDefinition(*stores.local, u"group"_s);
}

// The observation and its pet exist locally, so the random visitID is the one reference that
// cannot be found.
StoredObject *applierLocalObservation(ApplierStores &stores)
{
    PetMO *pet = addPet(addClient(*stores.local, u"Anna"_s), u"Bello"_s);
    return addPetObservation(*stores.local, *pet->id());
}

constexpr auto applierInvalid = SyncLedgerError::Kind::InvalidSnapshot;
constexpr auto applierParentMissing = SyncLedgerError::Kind::ParentMissing;

// Each row breaks one rule and leaves the rest in order as far as the error needs it. Where a
// snapshot would fail in two ways, the expected error also fixes the order of the checks. The name
// becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(
    Rows, SnapshotApplierRefusal,
    testing::Values(
        ApplierRefusalRow{"SnapshotIsAnArray",
                   [](ApplierStores &stores) -> std::function<void()> {
                       StoreContext *local = stores.local.get();
                       // An array has no id member, so the event's id is made up here and apply is
                       // called directly.
                       return [=] {
                           SnapshotApplier::apply(SyncEntityType::Client, QUuid::createUuid(), 1,
                                                  JSONValue::fromArray({}), *local, false);
                       };
                   },
                   applierInvalid, SyncEntityType::Client},
        ApplierRefusalRow{"IdOtherThanTheEvents",
                   [](ApplierStores &stores) -> std::function<void()> {
                       const JSONValue snapshot = snapshotOf(SyncEntityType::Client, applierServerClient(stores));
                       StoreContext *local = stores.local.get();
                       // The snapshot is valid by itself. It is refused because its id differs
                       // from the random one given for the event.
                       return [=] {
                           SnapshotApplier::apply(SyncEntityType::Client, QUuid::createUuid(), 1, snapshot,
                                                  *local, false);
                       };
                   },
                   applierInvalid, SyncEntityType::Client},
        ApplierRefusalRow{"RequiredFieldMissing",
                   applierRefusing(SyncEntityType::Client, applierServerClient,
                            [](const JSONValue &snapshot) { return without(snapshot, u"displayName"_s); }),
                   applierInvalid, SyncEntityType::Client},
        ApplierRefusalRow{"DemoClient",
                   applierRefusing(SyncEntityType::Client, applierServerClient,
                            applierSetting(u"isDemoRecord"_s, JSONValue::fromBool(true))),
                   applierInvalid, SyncEntityType::Client},
        ApplierRefusalRow{"PetWithoutItsClient",
                   applierRefusing(SyncEntityType::Pet, applierServerPet, [](const JSONValue &s) { return s; }),
                   applierParentMissing, SyncEntityType::Pet},
        ApplierRefusalRow{"VisitOnAnImpossibleDay",
                   applierRefusing(SyncEntityType::Visit, applierServerVisit, applierSetting(u"visitDate"_s, applierText(u"2024-02-30"_s))),
                   applierInvalid, SyncEntityType::Visit},
        ApplierRefusalRow{"SectionOwnedByAContact",
                   applierRefusing(SyncEntityType::CustomSection, applierServerSection,
                            applierSetting(u"ownerType"_s, applierText(u"contact"_s))),
                   applierInvalid, SyncEntityType::CustomSection},
        ApplierRefusalRow{"DefinitionChangingItsKind",
                   applierRefusing(SyncEntityType::TagDefinition, applierLocalDefinition, applierSetting(u"kind"_s, applierText(u"flag"_s))),
                   applierInvalid, SyncEntityType::TagDefinition},
        ApplierRefusalRow{"AssignmentWithAnotherId",
                   applierRefusing(SyncEntityType::TagAssignment, applierServerAssignment, applierSetting(u"id"_s, applierNewID())),
                   applierInvalid, SyncEntityType::TagAssignment},
        ApplierRefusalRow{"AssignmentWithoutItsDefinition",
                   applierRefusing(SyncEntityType::TagAssignment, applierServerAssignment, [](const JSONValue &s) { return s; }),
                   applierParentMissing, SyncEntityType::TagAssignment},
        ApplierRefusalRow{"ObservationNamingAnAbsentVisit",
                   applierRefusing(SyncEntityType::PetObservation, applierLocalObservation, applierSetting(u"visitID"_s, applierNewID())),
                   applierParentMissing, SyncEntityType::PetObservation},
        ApplierRefusalRow{"TrashEntryInAnUnknownState",
                   applierRefusing(SyncEntityType::TrashEntry, applierServerTrashEntry, applierSetting(u"state"_s, applierText(u"deleted"_s))),
                   applierInvalid, SyncEntityType::TrashEntry},
        ApplierRefusalRow{"TrashEntryIdNotOfItsRoot",
                   applierRefusing(SyncEntityType::TrashEntry, applierServerTrashEntry, applierSetting(u"rootID"_s, applierNewID())),
                   applierInvalid, SyncEntityType::TrashEntry},
        ApplierRefusalRow{"SourceKeyOfAnotherRecord",
                   [](ApplierStores &stores) -> std::function<void()> {
                       // The key is taken from a local record with an id of its own. The server's
                       // record then claims the same key under another id, which is refused as
                       // SourceKeyTaken.
                       const QString key = *addImportRecord(*stores.local)->sourceKey();
                       const JSONValue snapshot = withValue(
                           snapshotOf(SyncEntityType::ImportSourceRecord, addImportRecord(*stores.server)),
                           u"sourceKey"_s, applierText(key));
                       StoreContext *local = stores.local.get();
                       return [=] { applierApplyTo(*local, SyncEntityType::ImportSourceRecord, snapshot); };
                   },
                   SyncLedgerError::Kind::SourceKeyTaken, std::nullopt},
        ApplierRefusalRow{"SourceWithAnAbsentPendingBatch",
                   [](ApplierStores &stores) -> std::function<void()> {
                       // First and last batch are pointed at this existing local batch, which
                       // leaves the pending batch as the one that is absent.
                       const QUuid batch = *addImportBatch(*stores.local)->id();
                       JSONValue snapshot = snapshotOf(SyncEntityType::ImportSourceRecord,
                                                       addImportRecord(*stores.server));
                       const JSONValue batchID = applierText(batch.toString(QUuid::WithoutBraces));
                       snapshot = withValue(withValue(snapshot, u"firstBatchID"_s, batchID), u"lastBatchID"_s, batchID);
                       snapshot = withValue(snapshot, u"pendingChangeBatchID"_s, applierNewID());
                       StoreContext *local = stores.local.get();
                       return [=] { applierApplyTo(*local, SyncEntityType::ImportSourceRecord, snapshot); };
                   },
                   applierParentMissing, SyncEntityType::ImportSourceRecord},
        ApplierRefusalRow{"IntakeOfAnAbsentPet",
                   applierRefusing(SyncEntityType::BookingIntake, applierServerIntake, applierSetting(u"petID"_s, applierNewID())),
                   applierParentMissing, SyncEntityType::BookingIntake},
        ApplierRefusalRow{"IntakeWithoutState",
                   applierRefusing(SyncEntityType::BookingIntake, applierServerIntake, applierSetting(u"state"_s, applierText(QString()))),
                   applierInvalid, SyncEntityType::BookingIntake},
        ApplierRefusalRow{"IntakeInMonthThirteen",
                   applierRefusing(SyncEntityType::BookingIntake, applierServerIntake,
                            applierSetting(u"visitDate"_s, applierText(u"2024-13-01"_s))),
                   applierInvalid, SyncEntityType::BookingIntake},
        ApplierRefusalRow{"IntakeOfAnotherBooking",
                   applierRefusing(SyncEntityType::BookingIntake, applierLocalIntake,
                            applierSetting(u"sourceBookingID"_s, JSONValue::fromInt(4712))),
                   applierInvalid, SyncEntityType::BookingIntake},
        ApplierRefusalRow{"SaleChangingItsTotal",
                   [](ApplierStores &stores) -> std::function<void()> {
                       // The sale exists locally with a total of 1290 cents and the snapshot says
                       // 999. Passing the sale as the existing row makes this a change of a fixed
                       // amount, not an insert.
                       ShopSaleMO *sale = addShopSale(*stores.local);
                       const JSONValue snapshot = withValue(snapshotOf(SyncEntityType::ShopSale, sale),
                                                            u"totalCents"_s, JSONValue::fromInt(999));
                       return [=] { SnapshotApplier::applyShopSale(*sale->id(), snapshot, sale, 2, sale->context()); };
                   },
                   applierInvalid, SyncEntityType::ShopSale},
        ApplierRefusalRow{"LineWithoutItsSale",
                   [](ApplierStores &stores) -> std::function<void()> {
                       // Neither the sale nor the product exists. The error names the line's own
                       // kind, not the kind of the missing parent.
                       const JSONValue snapshot = saleLineSnapshot(QUuid::createUuid(), QUuid::createUuid());
                       StoreContext *local = stores.local.get();
                       return [=] {
                           SnapshotWriters::applyShopSaleLine(idOf(snapshot), snapshot, nullptr, 1, *local);
                       };
                   },
                   applierParentMissing, SyncEntityType::ShopSaleLine},
        ApplierRefusalRow{"MovementOfNoQuantity",
                   [](ApplierStores &stores) -> std::function<void()> {
                       // The product is created locally, so that the zero quantity and not a
                       // missing product causes the refusal. A movement has to move something.
                       const JSONValue snapshot = withValue(movementSnapshot(*addShopProduct(*stores.local)->id()),
                                                            u"deltaQuantity"_s, JSONValue::fromInt(0));
                       StoreContext *local = stores.local.get();
                       return [=] {
                           SnapshotWriters::applyShopMovement(idOf(snapshot), snapshot, nullptr, 1, *local);
                       };
                   },
                   applierInvalid, SyncEntityType::ShopStockMovement}),
    sample::RowName());

} // namespace
