/*
 * Builds stores, rows and JSON snapshots for the applier tests. A row is set up in one store,
 * snapshotOf() turns it into the payload SnapshotApplier makes of it, and withValue() or without()
 * then derive variants to apply to the other store. The rows are inserted but not saved here, so a
 * test that needs a clean context saves it itself.
 */
#include "ApplierStores.h"

#include "persistence/model/import/ImportBatchMO.h"
#include "persistence/model/sync/TombstoneMO.h"
#include "engine/applier/SnapshotApplier.h"

#include "support/ModelStore.h"

using namespace Qt::StringLiterals;

// Two separate in-memory stores, so a row built in one is unknown to the other.
ApplierStores::ApplierStores() : local(openInMemoryStore()), server(openInMemoryStore())
{
}

JSONValue snapshotOf(SyncEntityType type, const StoredObject *row)
{
    return SnapshotApplier::localPayload(type, *row);
}

JSONValue withValue(const JSONValue &snapshot, const QString &key, const JSONValue &value)
{
    // Works on a copy, so the snapshot passed in stays usable. It must be a JSON object, since the
    // result of asObject() is dereferenced unchecked.
    JSONValue::Object members = *snapshot.asObject();
    members[key] = value;
    return JSONValue::fromObject(std::move(members));
}

JSONValue without(const JSONValue &snapshot, const QString &key)
{
    JSONValue::Object members = *snapshot.asObject();
    members.erase(key);
    return JSONValue::fromObject(std::move(members));
}

QUuid idOf(const JSONValue &snapshot)
{
    // Needs an id member that holds text. Unreadable text would give a null QUuid.
    return QUuid::fromString(*snapshot.asObject()->at(u"id"_s).asString());
}

ImportBatchMO *addImportBatch(StoreContext &context)
{
    auto *batch = context.insert<ImportBatchMO>(ImportBatchMO::entityName);
    batch->setId(QUuid::createUuid());
    batch->setSourceSystem(u"notion"_s);
    batch->setSourceNamespace(u"S1"_s);
    batch->setSourceFileName(u"export.zip"_s);
    batch->setSourceFileSHA256(u"ab12"_s);
    batch->setSourceFileSize(2048);
    batch->setAppliedAt(testInstant());
    batch->setSummary({});
    batch->setDecisions({});
    batch->setCreatedAt(testInstant());
    batch->setUpdatedAt(testInstant());
    batch->setLocalVersion(1);
    return batch;
}

void addTombstone(StoreContext &context, SyncEntityType type, const QUuid &id)
{
    auto *tombstone = context.insert<TombstoneMO>(TombstoneMO::entityName);
    // The key is derived from the same type and id that are stored below, so the three have to
    // agree.
    tombstone->setKey(TombstoneMO::keyFor(type, id));
    tombstone->setEntityType(enumRawValue(type));
    tombstone->setEntityID(id);
    tombstone->setRecordedAt(testInstant());
}
