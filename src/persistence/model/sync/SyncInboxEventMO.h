/*
 * Gives typed access to a kept change event: its cursor, the record it concerns, the event as raw
 * bytes and the reason it was kept. The bytes are neither parsed nor checked here, so a reader
 * must be ready for content it cannot decode.
 */
#pragma once

#include "persistence/store/StoredObject.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class EntityDescription;

/** A pulled change event that could not be applied yet, kept with its reason. */
class SyncInboxEventMO : public StoredObject
{
public:
    static inline const QString entityName = QStringLiteral("SyncInboxEvent");
    /* Runs from 0 for Cursor to 5 for ReceivedAt, in the order used by describe(). */
    enum Attribute : int { Cursor, EntityType, EntityID, Event, Reason, ReceivedAt };
    static EntityDescription describe();

    /* A missing cursor reads as 0, the same as a stored 0. */
    qint64 cursor() const { return value(Cursor).toInt64().value_or(0); }
    void setCursor(qint64 value) { setValue(Cursor, value); }
    std::optional<QString> entityType() const { return value(EntityType).toText(); }
    void setEntityType(const std::optional<QString> &value)
    {
        setValue(EntityType, StoreValue::fromOptional(value));
    }
    /* Returns text, so code that needs a QUuid has to convert it and handle text that is not a
       valid id. */
    std::optional<QString> entityID() const { return value(EntityID).toText(); }
    void setEntityID(const std::optional<QString> &value)
    {
        setValue(EntityID, StoreValue::fromOptional(value));
    }
    std::optional<QByteArray> event() const { return value(Event).toBlob(); }
    void setEvent(const std::optional<QByteArray> &value)
    {
        setValue(Event, StoreValue::fromOptional(value));
    }
    std::optional<QString> reason() const { return value(Reason).toText(); }
    void setReason(const std::optional<QString> &value)
    {
        setValue(Reason, StoreValue::fromOptional(value));
    }
    std::optional<QDateTime> receivedAt() const { return value(ReceivedAt).toInstant(); }
    void setReceivedAt(const std::optional<QDateTime> &value)
    {
        setValue(ReceivedAt, StoreValue::fromOptional(value));
    }

private:
    friend class EntityDescription;
    SyncInboxEventMO() = default;
};
