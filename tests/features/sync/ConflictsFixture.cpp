/*
 * Writes sync conflicts and refused client changes straight into the store of a test harness, so a
 * test can start from them without playing through an exchange with the server. The helpers save
 * the context before they return the id by which a test finds its row. The destructor waits for a
 * running pass to end, because the harness and its engine are torn down right after it.
 */
#include "ConflictsFixture.h"

#include "base/json/JSONValue.h"
#include "domain/clients/ClientDraft.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/NewRow.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "persistence/store/Condition.h"
#include "repositories/CRMRepository.h"
#include "persistence/model/sync/SyncConflictMO.h"
#include "engine/applier/SnapshotApplier.h"

#include <QtCore/QTimeZone>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace {

QUuid conflictsFixtureRow(StoreContext &context, SyncEntityType type, const QUuid &entityID,
                          const JSONValue &server)
{
    const QUuid id = QUuid::createUuid();
    auto *row = context.insert<SyncConflictMO>(SyncConflictMO::entityName);
    row->setId(id);
    row->setEntityType(enumRawValue(type));
    row->setEntityID(entityID);
    // A fresh id, so the conflict refers to no mutation that is in the store.
    row->setOperationID(QUuid::createUuid());
    row->setServerRevision(7);
    row->setServerSnapshot(server.encoded());
    row->setDetectedAt(QDateTime(QDate(2026, 3, 5), QTime(13, 7), QTimeZone::utc()));
    context.save();
    return id;
}

} // namespace

// The engine is a reference bound here, which works because the harness is declared before it and
// so already exists.
ConflictsFixture::ConflictsFixture() : engine(harness.makeEngine())
{
    harness.configure();
}

ConflictsFixture::~ConflictsFixture()
{
    awaitPass();
}

QUuid ConflictsFixture::addClientConflict(const QString &localName, const QString &serverName)
{
    const QUuid clientID = harness.store.repository.createClient(ClientDraft{localName, {}, {}, {}});
    StoreContext &context = harness.store.context();
    auto *client = context.fetchObject<ClientMO>(ClientMO::entityName, clientID);
    // The server's version starts as a copy of the client's own payload, so the display name is
    // the one field that is set apart.
    JSONValue::Object server = *SnapshotApplier::localPayload(SyncEntityType::Client, *client).asObject();
    server[u"displayName"_s] = JSONValue::fromString(serverName);
    return conflictsFixtureRow(context, SyncEntityType::Client, clientID, JSONValue::fromObject(server));
}

QUuid ConflictsFixture::addImportBatchConflict()
{
    const JSONValue::Object server{{u"sourceFileName"_s, JSONValue::fromString(u"Kunden.xlsx"_s)}};
    // No batch is inserted for this entity id, so the conflict stands alone and only its snapshot
    // gives a file name.
    return conflictsFixtureRow(harness.store.context(), SyncEntityType::ImportBatch,
                               QUuid::createUuid(), JSONValue::fromObject(server));
}

QUuid ConflictsFixture::addFailedClientChange(const QString &name, const QString &newName,
                                              const QString &code, bool serverKnowsIt)
{
    CRMRepository &repository = harness.store.repository;
    const QUuid clientID = repository.createClient(ClientDraft{name, {}, {}, {}});
    StoreContext &context = harness.store.context();
    // Fetches afresh on each call, because updateClient adds a row after the first use. Sorted by
    // local sequence, the create comes first and the newest edit last.
    const auto rows = [&] {
        return context.fetch<PendingMutationMO>(FetchRequest(
            PendingMutationMO::entityName, Condition::equals(u"entityID"_s, clientID),
            {SortKey{u"localSequence"_s, true}}));
    };
    // Makes the create look delivered: the mutation is acknowledged, its delivery carries revision
    // 3 and so does the client. This is saved before the update, so the edit starts from a client
    // the server already has.
    if (serverKnowsIt) {
        PendingMutationMO &create = *rows().constFirst();
        create.setState(u"acknowledged"_s);
        auto &acknowledgement = NewRow::insert<SyncDeliveryMO>(context);
        acknowledgement.setOperationID(create.operationID());
        acknowledgement.setAttemptCount(1);
        acknowledgement.setAckRevision(3);
        context.fetchObject<ClientMO>(ClientMO::entityName, clientID)->setServerRevision(3);
        context.save();
    }
    // The baseline equals the draft the client was created with, so the name is the only
    // difference the update can find.
    const ClientDraft baseline{name, {}, {}, {}};
    repository.updateClient(clientID, ClientDraft{newName, {}, {}, {}}, baseline);
    // The edit, or the create the edit waits behind.
    PendingMutationMO &refused = serverKnowsIt ? *rows().constLast() : *rows().constFirst();
    refused.setState(u"failed"_s);
    auto &delivery = NewRow::insert<SyncDeliveryMO>(context);
    delivery.setOperationID(refused.operationID());
    delivery.setAttemptCount(1);
    delivery.setLastAttemptAt(QDateTime(QDate(2026, 3, 5), QTime(13, 7), QTimeZone::utc()));
    delivery.setLastErrorCode(code);
    context.save();
    return *refused.operationID();
}

void ConflictsFixture::awaitPass()
{
    // Processes events for up to 20 seconds. An engine still running then is reported as a failure
    // without stopping the caller, which may be the destructor.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !engine.isRunning(); }, 20000));
}
