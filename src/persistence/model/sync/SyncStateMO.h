/*
 * Gives typed access to the state that a sync pass starts from: the store's own id, the server
 * binding, the device and the position reached. Most setters take a plain value, so they can
 * replace what is stored but not clear it; capabilityCoverage alone accepts std::nullopt. No
 * setter touches a second attribute, so a new binding does not reset the cursor or the watermark
 * by itself.
 */
#pragma once

#include "persistence/store/StoredObject.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

class EntityDescription;

/** The sync ledger's one state row: which store this is and which server it is bound to. */
class SyncStateMO : public StoredObject
{
public:
    static inline const QString entityName = QStringLiteral("SyncState");
    /* The key text of the single row. setKey() accepts other text too, so use this constant both
       when making the row and when looking it up. */
    static inline const QString mainKey = QStringLiteral("main");
    /* Runs from 0 for Key to 12 for CapabilityCoverage, in the order used by describe(). */
    enum Attribute : int {
        Key, LocalStoreID, BoundOrigin, InstanceID, DatasetID, Epoch, DeviceID, DeviceLabel,
        Cursor, LastHighWatermark, LastCompletedSyncAt, CreatedAt, CapabilityCoverage,
    };
    static EntityDescription describe();

    std::optional<QString> key() const { return value(Key).toText(); }
    void setKey(const QString &key) { setValue(Key, key); }
    /** Made with the row and never changed; every pass checks it before writing. */
    std::optional<QUuid> localStoreID() const { return value(LocalStoreID).toUuid(); }
    /* Nothing here stops a second call from replacing the id, so the rule that it does not change
       rests on the callers. */
    void setLocalStoreID(const QUuid &id) { setValue(LocalStoreID, id); }
    std::optional<QString> boundOrigin() const { return value(BoundOrigin).toText(); }
    void setBoundOrigin(const QString &origin) { setValue(BoundOrigin, origin); }
    std::optional<QString> instanceID() const { return value(InstanceID).toText(); }
    void setInstanceID(const QString &id) { setValue(InstanceID, id); }
    std::optional<QString> datasetID() const { return value(DatasetID).toText(); }
    void setDatasetID(const QString &id) { setValue(DatasetID, id); }
    /* Returns 0 both for a missing epoch and for a stored 0. */
    qint64 epoch() const { return value(Epoch).toInt64().value_or(0); }
    void setEpoch(qint64 epoch) { setValue(Epoch, epoch); }
    std::optional<QString> deviceID() const { return value(DeviceID).toText(); }
    void setDeviceID(const QString &id) { setValue(DeviceID, id); }
    std::optional<QString> deviceLabel() const { return value(DeviceLabel).toText(); }
    void setDeviceLabel(const QString &label) { setValue(DeviceLabel, label); }
    qint64 cursor() const { return value(Cursor).toInt64().value_or(0); }
    /* Stores the number as given, without comparing it with the old cursor or with
       lastHighWatermark; a lower value is accepted. */
    void setCursor(qint64 cursor) { setValue(Cursor, cursor); }
    qint64 lastHighWatermark() const { return value(LastHighWatermark).toInt64().value_or(0); }
    void setLastHighWatermark(qint64 watermark) { setValue(LastHighWatermark, watermark); }
    /* Is nullopt as long as no completion time has been stored, so callers must handle that case. */
    std::optional<QDateTime> lastCompletedSyncAt() const { return value(LastCompletedSyncAt).toInstant(); }
    void setLastCompletedSyncAt(const QDateTime &instant) { setValue(LastCompletedSyncAt, instant); }
    std::optional<QDateTime> createdAt() const { return value(CreatedAt).toInstant(); }
    void setCreatedAt(const QDateTime &instant) { setValue(CreatedAt, instant); }
    /** The covered capability names as a JSON array of strings. */
    std::optional<QString> capabilityCoverage() const { return value(CapabilityCoverage).toText(); }
    void setCapabilityCoverage(const std::optional<QString> &text)
    {
        setValue(CapabilityCoverage, StoreValue::fromOptional(text));
    }

private:
    friend class EntityDescription;
    SyncStateMO() = default;
};
