#pragma once

#include "domain/shop/ShopStockMovementRecord.h"
#include "persistence/model/SyncedStoredObject.h"
#include "sync/payloads/ShopStockMovementPayloadV6.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

class EntityDescription;

/**
 * One change of a product's stock. Once saved only its time, note, demo flag and bookkeeping
 * may change; a storno books a new movement instead of changing this one.
 */
class ShopStockMovementMO : public SyncedStoredObject
{
public:
    static inline const QString entityName = QStringLiteral("ShopStockMovement");
    enum Attribute : int {
        Id, ProductID, OccurredAt, DeltaQuantity, Reason, SaleID, Note, CreatedAt, UpdatedAt,
        LocalVersion, ServerRevision, IsDemoRecord,
    };
    static EntityDescription describe();

    std::optional<QUuid> id() const { return value(Id).toUuid(); }
    void setId(const QUuid &id) { setValue(Id, id); }
    std::optional<QUuid> productID() const { return value(ProductID).toUuid(); }
    void setProductID(const QUuid &id) { setValue(ProductID, id); }
    std::optional<QDateTime> occurredAt() const { return value(OccurredAt).toInstant(); }
    void setOccurredAt(const QDateTime &instant) { setValue(OccurredAt, instant); }
    qint64 deltaQuantity() const { return value(DeltaQuantity).toInt64().value_or(0); }
    void setDeltaQuantity(qint64 pieces) { setValue(DeltaQuantity, pieces); }
    /** The stored text of the StockMovementReason. */
    std::optional<QString> reason() const { return value(Reason).toText(); }
    void setReason(const QString &reason) { setValue(Reason, reason); }
    std::optional<QUuid> saleID() const { return value(SaleID).toUuid(); }
    void setSaleID(const std::optional<QUuid> &id) { setValue(SaleID, StoreValue::fromOptional(id)); }
    std::optional<QString> note() const { return value(Note).toText(); }
    void setNote(const std::optional<QString> &note) { setValue(Note, StoreValue::fromOptional(note)); }
    bool isDemoRecord() const { return value(IsDemoRecord).toBool().value_or(false); }
    void setIsDemoRecord(bool demo) { setValue(IsDemoRecord, demo); }

    /** Without the demo flag. Throws CRMError::corruptRecord(shopStockMovement). */
    ShopStockMovementRecord makeRecord() const;
    ShopStockMovementPayloadV6 makePayload() const;
    /** Whether the snapshot agrees on the fixed fields but the id. */
    bool hasSameIdentity(const ShopStockMovementPayloadV6 &payload) const;

protected:
    void validateForUpdate() const override;

private:
    friend class EntityDescription;
    ShopStockMovementMO() : SyncedStoredObject(CreatedAt) {}
};
