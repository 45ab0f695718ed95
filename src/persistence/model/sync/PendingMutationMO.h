/*
 * Gives typed access to one stored outbox row: getters and setters convert between C++ types and
 * the numbered attributes held by StoredObject. OutboxWriter fills a new row through the setters;
 * makeRecord() later reads it through the getters and checks it. The attempt count and last
 * attempt time stay on the row, since makeRecord() does not copy them.
 */
#pragma once

#include "domain/sync/PendingMutationRecord.h"
#include "persistence/store/StoredObject.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUuid>

/* A declaration is enough for describe() and the friend line; code that calls describe() needs the
   full EntityDescription header. */
class EntityDescription;

/** One local change in the outbox, written by OutboxWriter, moved on by the sync ledger. */
class PendingMutationMO : public StoredObject
{
public:
    static inline const QString entityName = QStringLiteral("PendingMutation");
    /* The numbers run from 0 for OperationID to 13 for LastAttemptAt, in the order in which
       describe() lists the attributes. Keep the two lists in step. */
    enum Attribute : int {
        OperationID, EntityType, EntityID, OperationType, Payload, PayloadSchemaVersion,
        LocalSequence, EnqueuedAt, BaseServerRevision, EntityLocalVersion, State, Origin,
        AttemptCount, LastAttemptAt,
    };
    static EntityDescription describe();

    std::optional<QUuid> operationID() const { return value(OperationID).toUuid(); }
    void setOperationID(const QUuid &id) { setValue(OperationID, id); }
    std::optional<QString> entityType() const { return value(EntityType).toText(); }
    void setEntityType(const QString &type) { setValue(EntityType, type); }
    std::optional<QUuid> entityID() const { return value(EntityID).toUuid(); }
    void setEntityID(const QUuid &id) { setValue(EntityID, id); }
    std::optional<QString> operationType() const { return value(OperationType).toText(); }
    void setOperationType(const QString &type) { setValue(OperationType, type); }
    std::optional<QByteArray> payload() const { return value(Payload).toBlob(); }
    void setPayload(const QByteArray &payload) { setValue(Payload, payload); }
    /* A missing number reads as 0, so this getter cannot tell an absent value from a stored 0, and
       makeRecord() raises no error for it. */
    qint64 payloadSchemaVersion() const { return value(PayloadSchemaVersion).toInt64().value_or(0); }
    void setPayloadSchemaVersion(qint64 version) { setValue(PayloadSchemaVersion, version); }
    qint64 localSequence() const { return value(LocalSequence).toInt64().value_or(0); }
    void setLocalSequence(qint64 sequence) { setValue(LocalSequence, sequence); }
    std::optional<QDateTime> enqueuedAt() const { return value(EnqueuedAt).toInstant(); }
    void setEnqueuedAt(const QDateTime &instant) { setValue(EnqueuedAt, instant); }
    /* Here nullopt and 0 stay distinct: makeRecord() passes a missing revision on instead of
       treating the row as corrupt. */
    std::optional<qint64> baseServerRevision() const { return value(BaseServerRevision).toInt64(); }
    void setBaseServerRevision(std::optional<qint64> revision)
    {
        setValue(BaseServerRevision, StoreValue::fromOptional(revision));
    }
    qint64 entityLocalVersion() const { return value(EntityLocalVersion).toInt64().value_or(0); }
    void setEntityLocalVersion(qint64 version) { setValue(EntityLocalVersion, version); }
    std::optional<QString> state() const { return value(State).toText(); }
    void setState(const QString &state) { setValue(State, state); }
    std::optional<QString> origin() const { return value(Origin).toText(); }
    void setOrigin(const QString &origin) { setValue(Origin, origin); }
    qint64 attemptCount() const { return value(AttemptCount).toInt64().value_or(0); }
    void setAttemptCount(qint64 count) { setValue(AttemptCount, count); }
    std::optional<QDateTime> lastAttemptAt() const { return value(LastAttemptAt).toInstant(); }
    void setLastAttemptAt(const std::optional<QDateTime> &instant)
    {
        setValue(LastAttemptAt, StoreValue::fromOptional(instant));
    }

    /** Throws CRMError::corruptOutboxEntry for a missing value or an unknown text. */
    PendingMutationRecord makeRecord() const;

private:
    friend class EntityDescription;
    /* Private, so other code cannot build a row directly; OutboxWriter gets its row from
       NewRow::insert. */
    PendingMutationMO() = default;
};
