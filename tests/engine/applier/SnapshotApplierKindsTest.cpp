/*
 * Applies server snapshots of different kinds to a local store and checks which members the row
 * takes, keeps, clears or converts. A test usually builds a row in the local or the server store
 * of ApplierStores, turns it into a JSON snapshot, edits members with withValue or without,
 * applies it to the local store and reads the row back. Most kinds go through applyKind. Sales and
 * sale lines use their own entry points, which are handed the existing row, or null when the row
 * is to be inserted.
 */
#include "engine/applier/SnapshotApplier.h"

#include "persistence/model/BookingIntakeMO.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/import/ImportBatchMO.h"
#include "persistence/model/import/ImportSourceRecordMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/shop/ShopProductMO.h"
#include "persistence/model/shop/ShopSaleLineMO.h"
#include "persistence/model/shop/ShopSaleMO.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/model/VisitMO.h"
#include "engine/applier/SnapshotWriters.h"

#include "support/ModelStore.h"
#include "support/TestSupport.h"

#include "ApplierStores.h"
#include "ShopSnapshots.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

JSONValue kindsText(const QString &value)
{
    return JSONValue::fromString(value);
}

// Snapshots carry ids as text without braces, so the id is formatted that way rather than in
// QUuid's default form.
JSONValue kindsID(const QUuid &id)
{
    return kindsText(id.toString(QUuid::WithoutBraces));
}

// Applies at revision 1 without force, taking the event's id from the snapshot itself so that the
// two agree. A row that already holds server revision 1 or higher would come back as stale and
// stay untouched, so tests using this helper work with rows that have no such revision. The shop
// kinds cannot pass through here, because apply refuses them.
void applyKind(StoreContext &context, SyncEntityType type, const JSONValue &snapshot)
{
    SnapshotApplier::apply(type, idOf(snapshot), 1, snapshot, context, false);
}

// Covers an insert: the contact is unknown locally, is created under the client named by clientID,
// and gets a sort index that fits 32 bits.
TEST(SnapshotApplierKinds, NewContactJoinsItsClientWithItsPositionClamped)
{
    ApplierStores stores;
    ClientMO *client = addClient(*stores.local, u"Anna"_s);
    // The remote contact belongs to the server store's own Anna. Its clientID is pointed at the
    // local Anna further down, since that is the row the new contact has to join.
    ContactMO *remote = addContact(addClient(*stores.server, u"Anna"_s), u"0171 555"_s);
    // 5,000,000,000 is beyond a signed 32-bit integer. The expected result is the largest such
    // value, 2,147,483,647, not a wrapped number or a refusal.
    JSONValue snapshot = withValue(snapshotOf(SyncEntityType::Contact, remote), u"sortIndex"_s,
                                   JSONValue::fromInt(5'000'000'000));
    snapshot = withValue(snapshot, u"clientID"_s, kindsID(*client->id()));

    applyKind(*stores.local, SyncEntityType::Contact, snapshot);
    const auto *contact = stores.local->fetchObject<ContactMO>(ContactMO::entityName, *remote->id());
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->client(), client);
    EXPECT_EQ(contact->sortIndex(), 2'147'483'647);
    // Reads the raw attribute as 64 bits as well, which shows that the clamped number itself was
    // stored and not just narrowed by the typed getter.
    EXPECT_EQ(contact->value(ContactMO::SortIndex).toInt64(), 2'147'483'647);
    EXPECT_TRUE(stores.local->save());
}

// An update may change a pet's own fields but does not move it to another client, even when the
// snapshot names one.
TEST(SnapshotApplierKinds, PetUpdateKeepsItsClient)
{
    ApplierStores stores;
    ClientMO *owner = addClient(*stores.local, u"Anna"_s);
    PetMO *pet = addPet(owner, u"Bello"_s);
    // The other client really exists in the local store, so the pet staying with its owner cannot
    // be put down to a failed lookup.
    ClientMO *other = addClient(*stores.local, u"Berta"_s);
    ASSERT_TRUE(stores.local->save());
    JSONValue snapshot = withValue(snapshotOf(SyncEntityType::Pet, pet), u"clientID"_s, kindsID(*other->id()));
    snapshot = withValue(snapshot, u"name"_s, kindsText(u"Rex"_s));

    applyKind(*stores.local, SyncEntityType::Pet, snapshot);
    EXPECT_EQ(pet->client(), owner);
    EXPECT_EQ(pet->name(), u"Rex"_s);
    // One apply counts as one step of the local version, although the snapshot differs in two
    // members.
    EXPECT_EQ(pet->localVersion(), 2);
}

// A missing key has two meanings for a visit. Without careProducts or clipperBlades the stored
// text stays, while without visitDate the day is emptied. The snapshot goes to apply as it is,
// without the wholeRecord step that settles left-out keys by the session's features.
TEST(SnapshotApplierKinds, VisitOfAnOlderSchemaKeepsCareProductsAndNoDayClearsTheDay)
{
    ApplierStores stores;
    VisitMO *visit = addVisit(addPet(addClient(*stores.local, u"Anna"_s), u"Bello"_s));
    visit->setCareProducts(u"Hafermilch"_s);
    visit->setClipperBlades(u"10"_s);
    ASSERT_TRUE(stores.local->save());
    JSONValue snapshot = snapshotOf(SyncEntityType::Visit, visit);
    // Removes the keys altogether instead of setting them to null, because the difference between
    // absent and present is what is tested here.
    for (const QString &key : {u"careProducts"_s, u"clipperBlades"_s, u"visitDate"_s})
        snapshot = without(snapshot, key);
    snapshot = withValue(snapshot, u"serviceText"_s, kindsText(u"Baden"_s));

    applyKind(*stores.local, SyncEntityType::Visit, snapshot);
    EXPECT_EQ(visit->careProducts(), u"Hafermilch"_s);
    EXPECT_EQ(visit->clipperBlades(), u"10"_s);
    EXPECT_EQ(visit->serviceText(), u"Baden"_s);
    EXPECT_EQ(visit->visitDate(), std::nullopt);
}

// The snapshot lists scopes as an array, the row holds them as one comma-separated text: client
// and pet become "client,pet" in the order of the array.
TEST(SnapshotApplierKinds, TagDefinitionKeepsItsScopesAsOneText)
{
    ApplierStores stores;
    TagDefinitionMO *remote = addTagDefinition(*stores.server, u"group"_s);
    const JSONValue snapshot = withValue(snapshotOf(SyncEntityType::TagDefinition, remote), u"scopes"_s,
                                         JSONValue::fromArray({kindsText(u"client"_s), kindsText(u"pet"_s)}));

    applyKind(*stores.local, SyncEntityType::TagDefinition, snapshot);
    const auto *definition = stores.local->fetchObject<TagDefinitionMO>(TagDefinitionMO::entityName, *remote->id());
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->kind(), u"group"_s);
    EXPECT_EQ(definition->scopes(), u"client,pet"_s);
}

// The root id is random and no visit is created for it, yet the entry is stored and can be saved.
// A trash entry therefore does not need its root in the local store.
TEST(SnapshotApplierKinds, TrashEntryArrivesWithoutItsRoot)
{
    ApplierStores stores;
    TrashEntryMO *remote = addTrashEntry(*stores.server, TrashRootType::Visit, QUuid::createUuid());
    // The state stays "trashed" although a restore time is set. Both members are expected to
    // arrive as sent, with neither derived from the other.
    remote->setRestoredAt(testInstant(300));

    applyKind(*stores.local, SyncEntityType::TrashEntry, snapshotOf(SyncEntityType::TrashEntry, remote));
    const auto *entry = stores.local->fetchObject<TrashEntryMO>(TrashEntryMO::entityName, *remote->id());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->rootID(), remote->rootID());
    EXPECT_EQ(entry->state(), u"trashed"_s);
    EXPECT_EQ(entry->restoredAt(), testInstant(300));
    EXPECT_TRUE(stores.local->save());
}

// A pet reference without a row is accepted when a tombstone records the pet as purged. Without
// the tombstone the same reference is refused as ParentMissing, as the IntakeOfAnAbsentPet row in
// SnapshotApplierTest shows.
TEST(SnapshotApplierKinds, IntakeMayPointAtAPurgedPet)
{
    ApplierStores stores;
    const QUuid purgedPet = QUuid::createUuid();
    addTombstone(*stores.local, SyncEntityType::Pet, purgedPet);
    BookingIntakeMO *remote = addBookingIntake(*stores.server);
    const JSONValue snapshot = withValue(snapshotOf(SyncEntityType::BookingIntake, remote), u"petID"_s,
                                         kindsID(purgedPet));

    applyKind(*stores.local, SyncEntityType::BookingIntake, snapshot);
    const auto *intake = stores.local->fetchObject<BookingIntakeMO>(BookingIntakeMO::entityName, *remote->id());
    ASSERT_NE(intake, nullptr);
    EXPECT_EQ(intake->connectorID(), remote->connectorID());
    EXPECT_EQ(intake->value(BookingIntakeMO::PetID).toUuid(), purgedPet);
    EXPECT_EQ(intake->state(), u"captured"_s);
    EXPECT_TRUE(stores.local->save());
}

// Pending-change members missing from the snapshot empty the three stored ones, while the record's
// resolution stays "imported".
TEST(SnapshotApplierKinds, SourceRecordWithoutPendingChangeClearsIt)
{
    ApplierStores stores;
    ImportSourceRecordMO *record = addImportRecord(*stores.local);
    record->setFirstBatchID(*addImportBatch(*stores.local)->id());
    record->setLastBatchID(*addImportBatch(*stores.local)->id());
    // Must be taken before the pending change is set below. Taken later, the snapshot would carry
    // that change and there would be nothing to clear.
    const JSONValue snapshot = snapshotOf(SyncEntityType::ImportSourceRecord, record);
    record->setPendingChangeBatchID(record->lastBatchID());
    record->setPendingChangeHash(u"abc"_s);
    record->setValue(ImportSourceRecordMO::PendingChangeJSON, u"{}"_s);
    ASSERT_TRUE(stores.local->save());

    applyKind(*stores.local, SyncEntityType::ImportSourceRecord, snapshot);
    EXPECT_EQ(record->pendingChangeJSON(), std::nullopt);
    EXPECT_EQ(record->pendingChangeHash(), std::nullopt);
    EXPECT_EQ(record->pendingChangeBatchID(), std::nullopt);
    EXPECT_EQ(record->resolution(), u"imported"_s);
}

TEST(SnapshotApplierKinds, BatchSnapshotRewritesEveryField)
{
    ApplierStores stores;
    ImportBatchMO *batch = addImportBatch(*stores.local);
    ASSERT_TRUE(stores.local->save());
    JSONValue snapshot = snapshotOf(SyncEntityType::ImportBatch, batch);
    snapshot = withValue(snapshot, u"sourceFileName"_s, kindsText(u"neu.zip"_s));
    // The decisions arrive as an object and are kept as compact JSON text, so the expected string
    // has no spaces.
    snapshot = withValue(snapshot, u"decisions"_s, JSONValue::fromObject({{u"d1"_s, kindsText(u"keep"_s)}}));

    applyKind(*stores.local, SyncEntityType::ImportBatch, snapshot);
    EXPECT_EQ(batch->sourceFileName(), u"neu.zip"_s);
    EXPECT_EQ(batch->decisionsJSON(), u"{\"d1\":\"keep\"}"_s);
}

// A recorded sale accepts its void: status, time and note. The other members still equal the
// stored sale here; a changed total is refused, as SaleChangingItsTotal shows in
// SnapshotApplierTest.
TEST(SnapshotApplierKinds, SaleTakesOnlyItsVoid)
{
    ApplierStores stores;
    ShopSaleMO *sale = addShopSale(*stores.local);
    ASSERT_TRUE(stores.local->save());
    JSONValue snapshot = withValue(snapshotOf(SyncEntityType::ShopSale, sale), u"status"_s, kindsText(u"voided"_s));
    snapshot = withValue(snapshot, u"voidedAt"_s, kindsText(u"2026-03-02T10:00:00Z"_s));
    snapshot = withValue(snapshot, u"voidNote"_s, kindsText(u"Falsch gebucht"_s));

    // The existing sale is passed in, which makes this an update, and the 3 is the server revision
    // the row must hold afterwards.
    SnapshotApplier::applyShopSale(*sale->id(), snapshot, sale, 3, *stores.local);
    EXPECT_EQ(sale->status(), u"voided"_s);
    EXPECT_EQ(sale->voidNote(), u"Falsch gebucht"_s);
    EXPECT_EQ(sale->serverRevision(), 3);
    EXPECT_TRUE(stores.local->save());
}

// A null existing row asks for an insert. The sale keeps the id of a client that has only a
// tombstone locally, so its history and its total of 1290 cents outlive the client.
TEST(SnapshotApplierKinds, NewSaleSurvivesTheFinalDeletionOfItsClient)
{
    ApplierStores stores;
    const QUuid purgedClient = QUuid::createUuid();
    addTombstone(*stores.local, SyncEntityType::Client, purgedClient);
    ShopSaleMO *remote = addShopSale(*stores.server);
    remote->setClientID(purgedClient);

    SnapshotApplier::applyShopSale(*remote->id(), snapshotOf(SyncEntityType::ShopSale, remote), nullptr, 1,
                                   *stores.local);
    const auto *sale = stores.local->fetchObject<ShopSaleMO>(ShopSaleMO::entityName, *remote->id());
    ASSERT_NE(sale, nullptr);
    EXPECT_EQ(sale->clientID(), purgedClient);
    EXPECT_EQ(sale->totalCents(), 1290);
}

// Follows one line through three applies: an insert, a repeat that differs only in updatedAt, and
// a changed quantity that is refused.
TEST(SnapshotApplierKinds, EqualSaleLineMovesOnlyTheBookkeeping)
{
    ApplierStores stores;
    // The sale and the product are created locally first, because a line whose sale is absent is
    // refused as ParentMissing.
    const QUuid saleID = *addShopSale(*stores.local)->id();
    const JSONValue snapshot = saleLineSnapshot(saleID, *addShopProduct(*stores.local)->id());
    SnapshotWriters::applyShopSaleLine(idOf(snapshot), snapshot, nullptr, 1, *stores.local);
    // Saving settles the insert, so the list of changed properties read later holds just what the
    // second apply touched.
    ASSERT_TRUE(stores.local->save());
    auto *line = stores.local->fetchObject<ShopSaleLineMO>(ShopSaleLineMO::entityName, idOf(snapshot));
    ASSERT_NE(line, nullptr);

    SnapshotWriters::applyShopSaleLine(idOf(snapshot), withValue(snapshot, u"updatedAt"_s,
                                                                 kindsText(u"2026-04-01T08:00:00Z"_s)),
                                       line, 2, *stores.local);
    // The comparison covers order as well as content. A fourth name would mean that an equal value
    // had been written again.
    EXPECT_EQ(line->changedPropertyNames(),
              (QStringList{u"updatedAt"_s, u"localVersion"_s, u"serverRevision"_s}));
    EXPECT_EQ(line->localVersion(), 2);
    // A newer revision does not make a different quantity acceptable: what a line sold is fixed
    // once it is stored.
    const auto refused = thrownBy<SyncLedgerError>([&] {
        SnapshotWriters::applyShopSaleLine(idOf(snapshot), withValue(snapshot, u"quantity"_s, JSONValue::fromInt(2)),
                                           line, 3, *stores.local);
    });
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->kind(), SyncLedgerError::Kind::InvalidSnapshot);
}

} // namespace
