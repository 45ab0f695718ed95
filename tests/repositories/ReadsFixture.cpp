#include "ReadsFixture.h"

#include "persistence/model/PendingMutationMO.h"

using namespace Qt::StringLiterals;

PendingMutationMO *addOutboxRow(StoreContext &context, qint64 sequence, MutationState state)
{
    auto *row = context.insert<PendingMutationMO>(PendingMutationMO::entityName);
    row->setOperationID(QUuid::createUuid());
    row->setEntityType(u"client"_s);
    row->setEntityID(QUuid::createUuid());
    row->setOperationType(u"update"_s);
    row->setPayload("{}");
    row->setPayloadSchemaVersion(2);
    row->setLocalSequence(sequence);
    row->setEnqueuedAt(testInstant());
    row->setEntityLocalVersion(1);
    row->setState(enumRawValue(state));
    row->setOrigin(u"user"_s);
    return row;
}

QList<qint64> sequences(const QList<PendingMutationRecord> &records)
{
    QList<qint64> result;
    for (const PendingMutationRecord &record : records)
        result.append(record.localSequence);
    return result;
}
