/*
 * Puts one complete outbox row into a store for tests that need a queued operation without making
 * a real edit.
 */
#include "LedgerRows.h"

#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/store/StoreContext.h"
#include "support/ModelStore.h"

#include <QtCore/QUuid>

using namespace Qt::StringLiterals;

PendingMutationMO &addLedgerOperation(StoreContext &context, const QString &entityType,
                                      const QString &state, qint64 schema)
{
    auto *row = context.insert<PendingMutationMO>(PendingMutationMO::entityName);
    row->setOperationID(QUuid::createUuid());
    row->setEntityType(entityType);
    row->setEntityID(QUuid::createUuid());
    row->setOperationType(u"update"_s);
    row->setPayload("{}");
    row->setPayloadSchemaVersion(schema);
    // Counted from the rows present; the store's own sequence counter is neither read nor
    // advanced, so a caller mixing this row with repository writes sets the sequence again.
    row->setLocalSequence(context.count(PendingMutationMO::entityName) + 1);
    row->setEnqueuedAt(testInstant());
    row->setEntityLocalVersion(1);
    row->setState(state);
    row->setOrigin(u"user"_s);
    return *row;
}
