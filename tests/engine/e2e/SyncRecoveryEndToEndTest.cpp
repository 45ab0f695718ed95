/*
 * Plays two devices and one server dataset through a refused change that the user then gives up. A
 * test makes the server refuse, syncs so that the operation lands among the ledger's failed ones,
 * drops it with discardFailed and syncs again. After that the device must show what the server
 * holds, including changes that arrived or were merged in the meantime. The refusal rule sits in
 * the fixture, so a test can switch it between two passes.
 */
#include "SalonDevice.h"
#include "support/sync/SalonServerTest.h"

#include "base/json/JSONValue.h"
#include "base/json/JsonObjectReader.h"
#include "domain/trash/TrashGate.h"
#include "domain/trash/TrashIdentity.h"
#include "domain/trash/TrashRootType.h"
#include "domain/trash/TrashState.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "support/sync/TestSalonDataset.h"
#include "support/sync/TestSalonServer.h"
#include "support/sync/TestSyncServer.h"
#include "sync/enrollment/VelmoEnrollment.h"
#include "sync/protocol/PushOperation.h"
#include "engine/applier/SnapshotApplier.h"
#include "engine/ledger/SyncLedger.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString recoveryTokenEmpfang = QString(43, u'R');
const QString recoveryTokenSalon = QString(43, u'T');
const TrashGate recoveryTrashGate{StoreEnvironment::SyncTest, QSet<QString>{u"trash"_s}, {}};

// Two computers whose users settle what the server refused, on ways the sync soak went.
class SyncRecoveryEndToEndTest : public SalonServerTest
{
protected:
    void SetUp() override
    {
        SalonServerTest::SetUp();
        server.setKeepsConnections(true);
        salon->serveDataset(dataset);
        salon->setFeatures({u"trash"_s});
        // The rule is looked up on every push, so setting or clearing refuses takes effect at once
        // without a new route.
        server.route(u"POST"_s, u"/api/v1/push"_s, [this](const TestSyncRequest &request) {
            return salon->pushRefusing(request, [this](const PushOperation &operation) {
                // Calling an empty std::function would throw, so an unset rule is answered here
                // with no refusal.
                return refuses ? refuses(operation) : std::nullopt;
            });
        });
        // Must be read before the devices are built, since both are made from it.
        enrollment = salon->enrollment();
        dataset.addDevice(recoveryTokenEmpfang, u"device-empfang"_s, u"Empfang"_s);
        dataset.addDevice(recoveryTokenSalon, u"device-salon"_s, u"Salon"_s);
        empfang = std::make_unique<SalonDevice>(enrollment, recoveryTokenEmpfang);
        salonRoom = std::make_unique<SalonDevice>(enrollment, recoveryTokenSalon);
    }

    static SyncLedger ledger(SalonDevice &device) { return SyncLedger(device.store.repository); }

    TestSalonDataset dataset;
    VelmoEnrollment enrollment;
    std::unique_ptr<SalonDevice> empfang;
    std::unique_ptr<SalonDevice> salonRoom;
    /** What the server refuses for now; nothing while empty. */
    TestSalonServer::Refuses refuses;
};

TEST_F(SyncRecoveryEndToEndTest, lettingARefusedTrashingGoTakesTheEntryTheOtherComputerMadeMeanwhile)
{
    const QUuid anna = empfang->createClient(u"Anna"_s, u"Köln"_s);
    ASSERT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);
    ASSERT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);
    // The ID is derived from the root type and the client, not drawn at random. Both computers
    // therefore make an entry with the same ID when they trash Anna, and the refused local entry
    // meets the other one's under a single ID.
    const QUuid entryID = TrashIdentity::entryID(TrashRootType::Client, anna);

    // This computer's trashing is refused; the other one trashes Anna and brings her back.
    refuses = [](const PushOperation &operation) -> std::optional<TestSalonServer::Refusal> {
        // Anything but a trash entry goes through, so just the trashing is left as failed.
        if (operation.entityType != SyncEntityType::TrashEntry)
            return std::nullopt;
        return TestSalonServer::Refusal{.code = u"busy"_s};
    };
    ASSERT_EQ(empfang->store.repository.moveToTrash(TrashRootType::Client, anna, recoveryTrashGate),
              SaveOutcome::Saved);
    empfang->sync();
    const QList<SyncFailedOperation> failed = ledger(*empfang).failedOperations();
    ASSERT_EQ(failed.size(), 1);
    // Both devices push through the same route, so the rule has to be lifted before the other
    // computer sends its own trashing.
    refuses = {};
    ASSERT_EQ(salonRoom->store.repository.moveToTrash(TrashRootType::Client, anna, recoveryTrashGate),
              SaveOutcome::Saved);
    ASSERT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);
    ASSERT_EQ(salonRoom->store.repository.restoreFromTrash(entryID, recoveryTrashGate), SaveOutcome::Saved);
    ASSERT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);
    // The other computer's entry arrives while the refused one is still open here.
    empfang->sync();

    ASSERT_TRUE(ledger(*empfang).discardFailed(failed.first().operationID));
    EXPECT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);

    // Anna has to be visible again here: dropping the trashing must not leave her hidden by the
    // local change.
    EXPECT_TRUE(empfang->store.repository.clientDetail(anna).has_value());
    const auto *entry = empfang->store.context().fetchObject<TrashEntryMO>(TrashEntryMO::entityName, entryID);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->trashState(), TrashState::Restored);
    // The equal revision shows that the device holds the server's entry, and not merely its own
    // one in the state Restored.
    EXPECT_EQ(SnapshotApplier::serverRevision(*entry), dataset.record(u"trashEntry"_s, entryID)->revision);
}

TEST_F(SyncRecoveryEndToEndTest, lettingARefusedRenameGoKeepsWhatTheServerMergedIntoTheChangeBeforeIt)
{
    dataset.setMergesFields(true);
    const QUuid anna = empfang->createClient(u"Anna"_s, u"Köln"_s);
    ASSERT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);
    // Two renames wait here while another computer moves Anna to Bonn; the server refuses the
    // second name and sends its copy along.
    empfang->editClient(anna, u"Anna Berg"_s, u"Köln"_s);
    empfang->editClient(anna, u"Anna!"_s, u"Köln"_s);
    // Writing straight into the dataset stands for the other computer's change. It keeps the name
    // and changes only the city, so it touches a different field than the renames waiting on this
    // device.
    dataset.write(u"client"_s, anna,
                  JSONValue::fromObject({{u"id"_s, JSONValue::fromString(anna.toString(QUuid::WithoutBraces).toUpper())},
                                         {u"displayName"_s, JSONValue::fromString(u"Anna"_s)},
                                         {u"city"_s, JSONValue::fromString(u"Bonn"_s)}}));
    refuses = [](const PushOperation &operation) -> std::optional<TestSalonServer::Refusal> {
        // The payload is the JSON envelope as Base64 text, so it must be decoded before the name
        // can be read.
        const QByteArray envelope = QByteArray::fromBase64(operation.payload.toLatin1());
        const std::optional<QString> name =
            JsonObjectReader::parse(envelope).requireObject(u"client").optionalString(u"displayName");
        // "Anna Berg" passes and only "Anna!" is refused, which leaves exactly one failed
        // operation.
        if (name != u"Anna!"_s)
            return std::nullopt;
        return TestSalonServer::Refusal{.field = u"displayName"_s, .withServerCopy = true};
    };
    empfang->sync();
    const QList<SyncFailedOperation> failed = ledger(*empfang).failedOperations();
    ASSERT_EQ(failed.size(), 1);

    ASSERT_TRUE(ledger(*empfang).discardFailed(failed.first().operationID));
    EXPECT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);

    // The name comes from the accepted first rename and the city from the server. "Köln" here
    // would mean that the discard went back to the local state from before the merge.
    EXPECT_EQ(empfang->client(anna), std::pair(u"Anna Berg"_s, u"Bonn"_s));
    // The local edits still carried "Köln", so this checks that they did not overwrite the
    // server's city.
    EXPECT_EQ(dataset.record(u"client"_s, anna)->entity.asObject()->at(u"city"_s), JSONValue::fromString(u"Bonn"_s));
}

} // namespace
