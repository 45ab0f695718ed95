#pragma once

#include "base/json/JSONValue.h"
#include "domain/sync/SyncEntityType.h"
#include "persistence/store/StoreContext.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <memory>

class ImportBatchMO;
class StoredObject;

/**
 * The store snapshots are applied to, and a store standing for the server: rows built there
 * with the model builders give the snapshots of records that are new to the local store.
 */
struct ApplierStores
{
    ApplierStores();

    std::unique_ptr<StoreContext> local;
    std::unique_ptr<StoreContext> server;
};

/** The row as the server would send it. */
JSONValue snapshotOf(SyncEntityType type, const StoredObject *row);
/** The snapshot with one member set. */
JSONValue withValue(const JSONValue &snapshot, const QString &key, const JSONValue &value);
/** The snapshot without the member. */
JSONValue without(const JSONValue &snapshot, const QString &key);
/** The record id a snapshot carries. */
QUuid idOf(const JSONValue &snapshot);

ImportBatchMO *addImportBatch(StoreContext &context);
/** The mark of a record the trash deleted for good. */
void addTombstone(StoreContext &context, SyncEntityType type, const QUuid &id);
