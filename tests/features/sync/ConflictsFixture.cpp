#include "ConflictsFixture.h"

#include "base/json/JSONValue.h"
#include "domain/clients/ClientDraft.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/SyncConflictMO.h"
#include "sync/engine/applier/SnapshotApplier.h"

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
    row->setOperationID(QUuid::createUuid());
    row->setServerRevision(7);
    row->setServerSnapshot(server.encoded());
    row->setDetectedAt(QDateTime(QDate(2026, 3, 5), QTime(13, 7), QTimeZone::utc()));
    context.save();
    return id;
}

} // namespace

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
    JSONValue::Object server = *SnapshotApplier::localPayload(SyncEntityType::Client, *client).asObject();
    server[u"displayName"_s] = JSONValue::fromString(serverName);
    return conflictsFixtureRow(context, SyncEntityType::Client, clientID, JSONValue::fromObject(server));
}

QUuid ConflictsFixture::addImportBatchConflict()
{
    const JSONValue::Object server{{u"sourceFileName"_s, JSONValue::fromString(u"Kunden.xlsx"_s)}};
    return conflictsFixtureRow(harness.store.context(), SyncEntityType::ImportBatch,
                               QUuid::createUuid(), JSONValue::fromObject(server));
}

void ConflictsFixture::awaitPass()
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return !engine.isRunning(); }, 20000));
}
