/*
 * Gives typed access to one stored line of a sale and declares how it is turned into a record or
 * payload and compared with one. The setters do not check whether the line is already saved; the
 * ban on changes takes effect in validateForUpdate(), which uses immutableKeys(). Sale and product
 * are linked by plain ids, while name and prices are held in the line itself.
 */
#pragma once

#include "domain/shop/ShopSaleLineRecord.h"
#include "persistence/model/SyncedStoredObject.h"
#include "sync/payloads/ShopSaleLinePayloadV6.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

class EntityDescription;

/** One line of a sale; once saved only its sync bookkeeping may change. */
class ShopSaleLineMO : public SyncedStoredObject
{
public:
    static inline const QString entityName = QStringLiteral("ShopSaleLine");
    /* The order is that of the columns in describe(). CreatedAt is 9 here, one more than in
       ShopProductMO, and IsDemoRecord comes last at 13, after the bookkeeping. */
    enum Attribute : int {
        Id, SaleID, ProductID, ProductNameSnapshot, Quantity, UnitPriceCents, LineTotalCents,
        PurchasePriceCentsSnapshot, SortIndex, CreatedAt, UpdatedAt, LocalVersion, ServerRevision,
        IsDemoRecord,
    };
    static EntityDescription describe();
    /** The attributes a saved line keeps. */
    static const QStringList &immutableKeys();

    std::optional<QUuid> id() const { return value(Id).toUuid(); }
    void setId(const QUuid &id) { setValue(Id, id); }
    std::optional<QUuid> saleID() const { return value(SaleID).toUuid(); }
    void setSaleID(const QUuid &id) { setValue(SaleID, id); }
    std::optional<QUuid> productID() const { return value(ProductID).toUuid(); }
    void setProductID(const QUuid &id) { setValue(ProductID, id); }
    std::optional<QString> productNameSnapshot() const { return value(ProductNameSnapshot).toText(); }
    void setProductNameSnapshot(const QString &name) { setValue(ProductNameSnapshot, name); }
    /* Never reports a missing value: an absent quantity gives 0, as do absent prices, totals and
       sort positions below. */
    qint64 quantity() const { return value(Quantity).toInt64().value_or(0); }
    void setQuantity(qint64 pieces) { setValue(Quantity, pieces); }
    qint64 unitPriceCents() const { return value(UnitPriceCents).toInt64().value_or(0); }
    void setUnitPriceCents(qint64 cents) { setValue(UnitPriceCents, cents); }
    qint64 lineTotalCents() const { return value(LineTotalCents).toInt64().value_or(0); }
    void setLineTotalCents(qint64 cents) { setValue(LineTotalCents, cents); }
    /* Stays an optional so that an unknown purchase price is not taken for a price of 0. */
    std::optional<qint64> purchasePriceCentsSnapshot() const
    {
        return value(PurchasePriceCentsSnapshot).toInt64();
    }
    void setPurchasePriceCentsSnapshot(std::optional<qint64> cents)
    {
        setValue(PurchasePriceCentsSnapshot, StoreValue::fromOptional(cents));
    }
    qint64 sortIndex() const { return value(SortIndex).toInt64().value_or(0); }
    /* Stores the position as given; neither uniqueness nor gaps within the sale are checked here. */
    void setSortIndex(qint64 position) { setValue(SortIndex, position); }
    bool isDemoRecord() const { return value(IsDemoRecord).toBool().value_or(false); }
    void setIsDemoRecord(bool demo) { setValue(IsDemoRecord, demo); }

    /** Without the demo flag. Throws CRMError::corruptRecord(shopSaleLine). */
    ShopSaleLineRecord makeRecord() const;
    ShopSaleLinePayloadV6 makePayload() const;
    /** Whether the snapshot agrees on every field but the id, the demo flag and the bookkeeping. */
    bool matches(const ShopSaleLinePayloadV6 &payload) const;

protected:
    void validateForUpdate() const override;

private:
    friend class EntityDescription;
    /* Private, so outside code cannot construct a line directly; EntityDescription can, being a
       friend. */
    ShopSaleLineMO() : SyncedStoredObject(CreatedAt) {}
};
