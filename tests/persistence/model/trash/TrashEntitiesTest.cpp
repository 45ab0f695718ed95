/*
 * Checks the conversions of trash entries into records and payloads, and the key under which a
 * tombstone is stored. The record needs a known state and root type, while the payload passes the
 * stored texts on unread but needs both bookkeeping times. The damage table sets these two sets of
 * demands side by side. The entry tests run on one unsaved row for a deleted pet; the tombstone
 * test saves to a store.
 */
#include "persistence/store/TestSchema.h"
#include "support/ModelStore.h"

#include "domain/trash/TrashIdentity.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/sync/TombstoneMO.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class TrashMapping : public testing::Test
{
protected:
    std::unique_ptr<StoreContext> context = openInMemoryStore();
    // Declared before the entry, whose initializer uses it.
    const QUuid petID = QUuid::createUuid();
    TrashEntryMO *entry = addTrashEntry(*context, TrashRootType::Pet, petID);
};

TEST_F(TrashMapping, RestoredEntry)
{
    entry->setTrashState(TrashState::Restored);
    entry->setRestoredAt(testInstant(300));
    entry->setServerRevision(4);
    entry->setLocalVersion(3);

    const TrashEntryRecord record = entry->makeRecord();
    // The entry's id is not random: it follows from the root type and root id, so the test can
    // compute it again.
    EXPECT_EQ(record.id, TrashIdentity::entryID(TrashRootType::Pet, petID));
    EXPECT_EQ(record.root, TrashRootType::Pet);
    EXPECT_EQ(record.rootID, petID);
    EXPECT_EQ(record.state, TrashState::Restored);
    EXPECT_EQ(record.deletedAt, testInstant(120));
    EXPECT_EQ(record.restoredAt, testInstant(300));
    EXPECT_EQ(record.purgedAt, std::nullopt);
    EXPECT_EQ(record.serverRevision, 4);

    const TrashEntryPayloadV7 payload = entry->makePayload();
    EXPECT_EQ(payload.rootType, u"pet"_s);
    EXPECT_EQ(payload.state, u"restored"_s);
    EXPECT_EQ(payload.restoredAt, testInstant(300));
    EXPECT_EQ(payload.localVersion, 3);
    // An absent purge time must appear in the JSON as an explicit null, not as a missing key.
    EXPECT_TRUE(payload.toJson().toJson().contains(R"("purgedAt":null)"));
}

// With texts that match no known value the typed getters give nullopt, while the payload still
// carries the texts unchanged.
TEST_F(TrashMapping, StoredTextsAreReadExactly)
{
    entry->setState(u"Trashed"_s);
    entry->setRootType(u"shop"_s);
    EXPECT_EQ(entry->trashState(), std::nullopt);
    EXPECT_EQ(entry->root(), std::nullopt);
    const TrashEntryPayloadV7 payload = entry->makePayload();
    EXPECT_EQ(payload.state, u"Trashed"_s);
    EXPECT_EQ(payload.rootType, u"shop"_s);
}

// Which of the two conversions a damaged row still allows.
struct TrashDamage
{
    const char *name;
    std::function<void(TrashEntryMO *)> damage;
    // True means the conversion must succeed in spite of the damage; false means it must throw the
    // corrupt-record error.
    bool recordMade;
    bool payloadMade;
};

// Unknown texts stop the record alone, missing bookkeeping times stop the payload alone, and a
// missing id, root id, state or deletion time stops both.
const TrashDamage trashDamages[] = {
    {"StateCapitalised", [](TrashEntryMO *e) { e->setState(u"Trashed"_s); }, false, true},
    {"UnknownRootType", [](TrashEntryMO *e) { e->setRootType(u"contact"_s); }, false, true},
    {"WithoutCreatedAt", [](TrashEntryMO *e) { e->setValue(TrashEntryMO::CreatedAt, {}); }, true, false},
    {"WithoutUpdatedAt", [](TrashEntryMO *e) { e->setValue(TrashEntryMO::UpdatedAt, {}); }, true, false},
    {"WithoutId", [](TrashEntryMO *e) { e->setValue(TrashEntryMO::Id, {}); }, false, false},
    {"WithoutRootID", [](TrashEntryMO *e) { e->setValue(TrashEntryMO::RootID, {}); }, false, false},
    {"WithoutState", [](TrashEntryMO *e) { e->setValue(TrashEntryMO::State, {}); }, false, false},
    {"WithoutDeletedAt", [](TrashEntryMO *e) { e->setValue(TrashEntryMO::DeletedAt, {}); }, false, false},
};

class DamagedTrashEntries : public TrashMapping, public testing::WithParamInterface<TrashDamage>
{
};

TEST_P(DamagedTrashEntries, AreRefusedWhereTheConversionNeedsTheValue)
{
    GetParam().damage(entry);
    const auto refusal = [](auto convert) { return thrownBy<CRMError>(convert); };
    const auto corrupt = std::optional(CRMError::corruptRecord(SyncEntityType::TrashEntry));
    // Both conversions run on the same damaged entry. An empty optional stands for "nothing
    // thrown", so one comparison covers success and refusal.
    EXPECT_EQ(refusal([&] { entry->makeRecord(); }), GetParam().recordMade ? std::nullopt : corrupt);
    EXPECT_EQ(refusal([&] { entry->makePayload(); }), GetParam().payloadMade ? std::nullopt : corrupt);
}

INSTANTIATE_TEST_SUITE_P(Rows, DamagedTrashEntries, testing::ValuesIn(trashDamages),
                         [](const auto &row) { return std::string(row.param.name); });

// The id is given in lower case, but the key must hold it in upper case after the type text and a
// slash. The final lookup uses keyFor, so the saved key and the computed one have to agree
// exactly.
TEST(Tombstone, KeyHasTheUpperCaseId)
{
    ModelStore store;
    auto context = store.open();
    const QUuid petID(u"6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"_s);
    auto *tombstone = context->insert<TombstoneMO>(TombstoneMO::entityName);
    tombstone->setRecord(SyncEntityType::Pet, petID);
    tombstone->setRecordedAt(testInstant());
    context->save();

    EXPECT_EQ(tombstone->key(), u"pet/6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"_s);
    EXPECT_EQ(tombstone->entityType(), u"pet"_s);
    EXPECT_EQ(store.savedCount(TombstoneMO::entityName,
                               Condition::equals(u"key"_s, TombstoneMO::keyFor(SyncEntityType::Pet, petID))),
              1);
}

} // namespace
