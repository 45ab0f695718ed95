/*
 * Gives typed access to the row that tracks how one operation is delivered. The row carries the
 * operation's id and not its payload, so it is matched with the outbox row through operationID.
 * The class holds no delivery logic: each setter writes one attribute, and the code that moves a
 * delivery on must write all the values that belong to a step.
 */
#pragma once

#include "persistence/store/StoredObject.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class EntityDescription;

/** The delivery of one pushed operation: its frozen request, attempts and outcome. */
class SyncDeliveryMO : public StoredObject
{
public:
    static inline const QString entityName = QStringLiteral("SyncDelivery");
    /* Runs from 0 for OperationID to 11 for SupersededAt, in the order used by describe(). These
       numbers belong to this class alone: OperationID is 0 here but 3 in SyncConflictMO. */
    enum Attribute : int {
        OperationID, ExpectedRevision, RequestHash, FrozenAt, AttemptCount, LastAttemptAt,
        NextAttemptAt, AckRevision, AckCursor, LastErrorCode, ConflictID, SupersededAt,
    };
    static EntityDescription describe();

    std::optional<QUuid> operationID() const { return value(OperationID).toUuid(); }
    void setOperationID(const std::optional<QUuid> &value)
    {
        setValue(OperationID, StoreValue::fromOptional(value));
    }
    /* An absent revision comes back as nullopt and not as 0, so test the optional before using the
       number. */
    std::optional<qint64> expectedRevision() const { return value(ExpectedRevision).toInt64(); }
    void setExpectedRevision(const std::optional<qint64> &value)
    {
        setValue(ExpectedRevision, StoreValue::fromOptional(value));
    }
    std::optional<QString> requestHash() const { return value(RequestHash).toText(); }
    void setRequestHash(const std::optional<QString> &value)
    {
        setValue(RequestHash, StoreValue::fromOptional(value));
    }
    std::optional<QDateTime> frozenAt() const { return value(FrozenAt).toInstant(); }
    void setFrozenAt(const std::optional<QDateTime> &value)
    {
        setValue(FrozenAt, StoreValue::fromOptional(value));
    }
    qint64 attemptCount() const { return value(AttemptCount).toInt64().value_or(0); }
    /* Stores the count as given and does not add to it. To record a third attempt, read 2 and
       store 3; lastAttemptAt has to be set separately. */
    void setAttemptCount(qint64 value) { setValue(AttemptCount, value); }
    std::optional<QDateTime> lastAttemptAt() const { return value(LastAttemptAt).toInstant(); }
    void setLastAttemptAt(const std::optional<QDateTime> &value)
    {
        setValue(LastAttemptAt, StoreValue::fromOptional(value));
    }
    std::optional<QDateTime> nextAttemptAt() const { return value(NextAttemptAt).toInstant(); }
    /* Passing std::nullopt leaves the row without a next attempt time; the count and the last
       attempt time are not touched. */
    void setNextAttemptAt(const std::optional<QDateTime> &value)
    {
        setValue(NextAttemptAt, StoreValue::fromOptional(value));
    }
    std::optional<qint64> ackRevision() const { return value(AckRevision).toInt64(); }
    void setAckRevision(const std::optional<qint64> &value)
    {
        setValue(AckRevision, StoreValue::fromOptional(value));
    }
    std::optional<qint64> ackCursor() const { return value(AckCursor).toInt64(); }
    void setAckCursor(const std::optional<qint64> &value)
    {
        setValue(AckCursor, StoreValue::fromOptional(value));
    }
    std::optional<QString> lastErrorCode() const { return value(LastErrorCode).toText(); }
    /* An error code stays on the row until it is overwritten or cleared with std::nullopt; setting
       ackRevision or ackCursor does not remove it. */
    void setLastErrorCode(const std::optional<QString> &value)
    {
        setValue(LastErrorCode, StoreValue::fromOptional(value));
    }
    std::optional<QUuid> conflictID() const { return value(ConflictID).toUuid(); }
    /* Holds just an id. Nothing here checks that a conflict row with this id exists. */
    void setConflictID(const std::optional<QUuid> &value)
    {
        setValue(ConflictID, StoreValue::fromOptional(value));
    }
    std::optional<QDateTime> supersededAt() const { return value(SupersededAt).toInstant(); }
    void setSupersededAt(const std::optional<QDateTime> &value)
    {
        setValue(SupersededAt, StoreValue::fromOptional(value));
    }

private:
    friend class EntityDescription;
    /* Keeps creation out of general code: a delivery object cannot simply be declared as a local
       variable. */
    SyncDeliveryMO() = default;
};
