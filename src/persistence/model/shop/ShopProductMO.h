/*
 * Gives typed access to one stored shop product through accessors that address the generic value()
 * and setValue() by attribute position. Fields whose absence matters are handed out as optionals,
 * while the sale price and the two flags fall back to 0 or false. makeRecord() and makePayload()
 * turn the whole row into other forms, and apply() writes the updatable part back.
 */
#pragma once

#include "domain/shop/ShopProductRecord.h"
#include "persistence/model/SyncedStoredObject.h"
#include "sync/payloads/ShopProductPayloadV6.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

/* A forward declaration is enough for a return type and a friend; the source file includes the
   full definition. */
class EntityDescription;

/** A product of the shop; every attribute but its id may change. Its stock is never stored. */
class ShopProductMO : public SyncedStoredObject
{
public:
    static inline const QString entityName = QStringLiteral("ShopProduct");
    /* The enumerators run in the order in which describe() adds the columns. CreatedAt is 8 and
       the bookkeeping ends with ServerRevision at 11, which leaves 12 for the demo flag. A new
       attribute has to take the same place in both lists. */
    enum Attribute : int {
        Id, Name, Brand, SalePriceCents, PurchasePriceCents, MinimumStock, IsActive, Note,
        CreatedAt, UpdatedAt, LocalVersion, ServerRevision, IsDemoRecord,
    };
    static EntityDescription describe();

    std::optional<QUuid> id() const { return value(Id).toUuid(); }
    void setId(const QUuid &id) { setValue(Id, id); }
    std::optional<QString> name() const { return value(Name).toText(); }
    void setName(const QString &name) { setValue(Name, name); }
    std::optional<QString> brand() const { return value(Brand).toText(); }
    void setBrand(const std::optional<QString> &brand) { setValue(Brand, StoreValue::fromOptional(brand)); }
    /* A result of 0 can mean a stored 0 or a missing value; purchasePriceCents() keeps the two
       apart. */
    qint64 salePriceCents() const { return value(SalePriceCents).toInt64().value_or(0); }
    void setSalePriceCents(qint64 cents) { setValue(SalePriceCents, cents); }
    std::optional<qint64> purchasePriceCents() const { return value(PurchasePriceCents).toInt64(); }
    void setPurchasePriceCents(std::optional<qint64> cents)
    {
        setValue(PurchasePriceCents, StoreValue::fromOptional(cents));
    }
    std::optional<qint64> minimumStock() const { return value(MinimumStock).toInt64(); }
    void setMinimumStock(std::optional<qint64> pieces)
    {
        setValue(MinimumStock, StoreValue::fromOptional(pieces));
    }
    bool isActive() const { return value(IsActive).toBool().value_or(false); }
    void setIsActive(bool active) { setValue(IsActive, active); }
    std::optional<QString> note() const { return value(Note).toText(); }
    void setNote(const std::optional<QString> &note) { setValue(Note, StoreValue::fromOptional(note)); }
    bool isDemoRecord() const { return value(IsDemoRecord).toBool().value_or(false); }
    void setIsDemoRecord(bool demo) { setValue(IsDemoRecord, demo); }

    /** Throws CRMError::corruptRecord(shopProduct). */
    ShopProductRecord makeRecord() const;
    ShopProductPayloadV6 makePayload() const;
    /**
     * Takes over the updatable fields of a server snapshot (ShopFieldNames::productUpdatable);
     * id, demo flag and bookkeeping are the caller's.
     */
    void apply(const ShopProductPayloadV6 &payload);

protected:
    void validateForUpdate() const override;

private:
    friend class EntityDescription;
    /* Hands the base class the position of CreatedAt, which differs from entity to entity. */
    ShopProductMO() : SyncedStoredObject(CreatedAt) {}
};
