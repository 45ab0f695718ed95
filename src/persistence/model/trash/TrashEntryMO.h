#pragma once

#include "domain/trash/TrashEntryRecord.h"
#include "domain/trash/TrashRootType.h"
#include "domain/trash/TrashState.h"
#include "persistence/model/SyncedStoredObject.h"
#include "sync/payloads/TrashEntryPayloadV7.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

class EntityDescription;

/**
 * The trash entry of one client, pet or visit card. Its id depends only on the card
 * (TrashIdentity::entryID), so trashing a card again updates the same row.
 */
class TrashEntryMO : public SyncedStoredObject
{
public:
    static inline const QString entityName = QStringLiteral("TrashEntry");
    enum Attribute : int {
        Id, RootType, RootID, State, DeletedAt, RestoredAt, PurgedAt, IsDemoRecord, CreatedAt,
        UpdatedAt, LocalVersion, ServerRevision,
    };
    static EntityDescription describe();

    std::optional<QUuid> id() const { return value(Id).toUuid(); }
    void setId(const QUuid &id) { setValue(Id, id); }
    /** The stored text of the TrashRootType. */
    std::optional<QString> rootType() const { return value(RootType).toText(); }
    void setRootType(const QString &type) { setValue(RootType, type); }
    void setRoot(TrashRootType root) { setRootType(enumRawValue(root)); }
    std::optional<QUuid> rootID() const { return value(RootID).toUuid(); }
    void setRootID(const QUuid &id) { setValue(RootID, id); }
    /** The stored text of the TrashState. */
    std::optional<QString> state() const { return value(State).toText(); }
    void setState(const QString &state) { setValue(State, state); }
    void setTrashState(TrashState state) { setState(enumRawValue(state)); }
    std::optional<QDateTime> deletedAt() const { return value(DeletedAt).toInstant(); }
    void setDeletedAt(const QDateTime &instant) { setValue(DeletedAt, instant); }
    std::optional<QDateTime> restoredAt() const { return value(RestoredAt).toInstant(); }
    void setRestoredAt(const std::optional<QDateTime> &instant)
    {
        setValue(RestoredAt, StoreValue::fromOptional(instant));
    }
    std::optional<QDateTime> purgedAt() const { return value(PurgedAt).toInstant(); }
    void setPurgedAt(const std::optional<QDateTime> &instant)
    {
        setValue(PurgedAt, StoreValue::fromOptional(instant));
    }
    bool isDemoRecord() const { return value(IsDemoRecord).toBool().value_or(false); }
    void setIsDemoRecord(bool demo) { setValue(IsDemoRecord, demo); }

    /** No state when the stored text is missing or not exactly one of the states. */
    std::optional<TrashState> trashState() const;
    /** No root type when the stored text is missing or not exactly one of the root types. */
    std::optional<TrashRootType> root() const;

    /** Throws CRMError::corruptRecord(trashEntry); needs no sync columns. */
    TrashEntryRecord makeRecord() const;
    /** Carries root type and state as stored, known or not. Throws as makeRecord. */
    TrashEntryPayloadV7 makePayload() const;

private:
    friend class EntityDescription;
    TrashEntryMO() : SyncedStoredObject(CreatedAt) {}
};
