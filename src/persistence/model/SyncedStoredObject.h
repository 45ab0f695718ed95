#pragma once

#include "domain/sync/SyncMetadata.h"
#include "persistence/store/StoredObject.h"

#include <QtCore/QDateTime>

#include <optional>

class EntityDescription;

/**
 * A stored object of a synchronised entity: its four sync columns (createdAt, updatedAt,
 * localVersion, serverRevision) stand next to each other, from the index given by the class.
 */
class SyncedStoredObject : public StoredObject
{
public:
    /** Appends the four sync columns to a description, in their order. */
    static void describeSyncColumns(EntityDescription &entity);

    std::optional<QDateTime> createdAt() const { return value(m_createdAt).toInstant(); }
    void setCreatedAt(const QDateTime &instant) { setValue(m_createdAt, instant); }
    std::optional<QDateTime> updatedAt() const { return value(m_createdAt + 1).toInstant(); }
    void setUpdatedAt(const QDateTime &instant) { setValue(m_createdAt + 1, instant); }
    qint64 localVersion() const { return value(m_createdAt + 2).toInt64().value_or(0); }
    void setLocalVersion(qint64 version) { setValue(m_createdAt + 2, version); }
    std::optional<qint64> serverRevision() const { return value(m_createdAt + 3).toInt64(); }
    void setServerRevision(std::optional<qint64> revision)
    {
        setValue(m_createdAt + 3, StoreValue::fromOptional(revision));
    }
    /** A new row's bookkeeping: version 1 made at `now`, unknown to the server. */
    void stampNew(const QDateTime &now)
    {
        setCreatedAt(now);
        setUpdatedAt(now);
        setLocalVersion(1);
        setServerRevision(std::nullopt);
    }

    /** No value when createdAt or updatedAt is missing. */
    std::optional<SyncMetadata> syncMetadata() const;

protected:
    explicit SyncedStoredObject(int createdAtIndex) : m_createdAt(createdAtIndex) {}

private:
    int m_createdAt;
};
