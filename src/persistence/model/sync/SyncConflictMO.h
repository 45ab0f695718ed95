/*
 * Gives typed access to a conflict row, which ties an operation to a record and holds a server and
 * a local snapshot side by side. Most values pass in and out as optionals, so a missing value can
 * be told from a present one; the server revision is the exception. The setters work independently
 * of each other, so the caller has to keep related values consistent.
 */
#pragma once

#include "persistence/store/StoredObject.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class EntityDescription;

/** A pushed operation the server refused because the record changed there: both versions. */
class SyncConflictMO : public StoredObject
{
public:
    static inline const QString entityName = QStringLiteral("SyncConflict");
    /* Runs from 0 for Id to 11 for ResolutionOperationID, in the order used by describe(). Id
       names the conflict itself, EntityID the record and OperationID the operation, so the three
       must not be mixed up although they share a type. */
    enum Attribute : int {
        Id, EntityType, EntityID, OperationID, Code, ServerRevision, ServerSnapshot,
        LocalSnapshot, DetectedAt, ResolvedAt, Resolution, ResolutionOperationID,
    };
    static EntityDescription describe();

    std::optional<QUuid> id() const { return value(Id).toUuid(); }
    /* Inside the setter the parameter hides the inherited value(), so the name means the argument.
       A plain QUuid converts to the optional by itself; pass std::nullopt to store no value. */
    void setId(const std::optional<QUuid> &value) { setValue(Id, StoreValue::fromOptional(value)); }
    std::optional<QString> entityType() const { return value(EntityType).toText(); }
    void setEntityType(const std::optional<QString> &value)
    {
        setValue(EntityType, StoreValue::fromOptional(value));
    }
    std::optional<QUuid> entityID() const { return value(EntityID).toUuid(); }
    void setEntityID(const std::optional<QUuid> &value)
    {
        setValue(EntityID, StoreValue::fromOptional(value));
    }
    std::optional<QUuid> operationID() const { return value(OperationID).toUuid(); }
    void setOperationID(const std::optional<QUuid> &value)
    {
        setValue(OperationID, StoreValue::fromOptional(value));
    }
    std::optional<QString> code() const { return value(Code).toText(); }
    void setCode(const std::optional<QString> &value)
    {
        setValue(Code, StoreValue::fromOptional(value));
    }
    /* Returns 0 when no number is stored, so 0 alone does not prove that a revision was recorded. */
    qint64 serverRevision() const { return value(ServerRevision).toInt64().value_or(0); }
    void setServerRevision(qint64 value) { setValue(ServerRevision, value); }
    std::optional<QByteArray> serverSnapshot() const { return value(ServerSnapshot).toBlob(); }
    void setServerSnapshot(const std::optional<QByteArray> &value)
    {
        setValue(ServerSnapshot, StoreValue::fromOptional(value));
    }
    std::optional<QByteArray> localSnapshot() const { return value(LocalSnapshot).toBlob(); }
    void setLocalSnapshot(const std::optional<QByteArray> &value)
    {
        setValue(LocalSnapshot, StoreValue::fromOptional(value));
    }
    std::optional<QDateTime> detectedAt() const { return value(DetectedAt).toInstant(); }
    void setDetectedAt(const std::optional<QDateTime> &value)
    {
        setValue(DetectedAt, StoreValue::fromOptional(value));
    }
    std::optional<QDateTime> resolvedAt() const { return value(ResolvedAt).toInstant(); }
    /* Stores the time alone: resolution and resolutionOperationID keep what they hold until their
       own setters run. */
    void setResolvedAt(const std::optional<QDateTime> &value)
    {
        setValue(ResolvedAt, StoreValue::fromOptional(value));
    }
    std::optional<QString> resolution() const { return value(Resolution).toText(); }
    void setResolution(const std::optional<QString> &value)
    {
        setValue(Resolution, StoreValue::fromOptional(value));
    }
    std::optional<QUuid> resolutionOperationID() const { return value(ResolutionOperationID).toUuid(); }
    void setResolutionOperationID(const std::optional<QUuid> &value)
    {
        setValue(ResolutionOperationID, StoreValue::fromOptional(value));
    }

private:
    /* Gives EntityDescription access to the private constructor, which other code cannot call. */
    friend class EntityDescription;
    SyncConflictMO() = default;
};
