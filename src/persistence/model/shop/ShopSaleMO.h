#pragma once

#include "domain/shop/ShopSaleRecord.h"
#include "persistence/model/SyncedStoredObject.h"
#include "sync/payloads/ShopSalePayloadV6.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

class EntityDescription;

/**
 * A shop sale. Once saved it keeps what was sold; only its storno (status, time, note) and the
 * sync bookkeeping may change. Day, status and payment method are kept as received.
 */
class ShopSaleMO : public SyncedStoredObject
{
public:
    static inline const QString entityName = QStringLiteral("ShopSale");
    enum Attribute : int {
        Id, SaleDate, Status, PaymentMethodText, ClientID, VisitID, TotalCents, LineCount, Note,
        VoidedAt, VoidNote, CreatedAt, UpdatedAt, LocalVersion, ServerRevision, IsDemoRecord,
    };
    static EntityDescription describe();
    /** The attributes a saved sale keeps. */
    static const QStringList &immutableKeys();

    std::optional<QUuid> id() const { return value(Id).toUuid(); }
    void setId(const QUuid &id) { setValue(Id, id); }
    /** The stored day text, unchecked. */
    std::optional<QString> saleDate() const { return value(SaleDate).toText(); }
    void setSaleDate(const QString &day) { setValue(SaleDate, day); }
    std::optional<QString> status() const { return value(Status).toText(); }
    void setStatus(const QString &status) { setValue(Status, status); }
    std::optional<QString> paymentMethod() const { return value(PaymentMethodText).toText(); }
    void setPaymentMethod(const QString &method) { setValue(PaymentMethodText, method); }
    std::optional<QUuid> clientID() const { return value(ClientID).toUuid(); }
    void setClientID(const std::optional<QUuid> &id) { setValue(ClientID, StoreValue::fromOptional(id)); }
    std::optional<QUuid> visitID() const { return value(VisitID).toUuid(); }
    void setVisitID(const std::optional<QUuid> &id) { setValue(VisitID, StoreValue::fromOptional(id)); }
    qint64 totalCents() const { return value(TotalCents).toInt64().value_or(0); }
    void setTotalCents(qint64 cents) { setValue(TotalCents, cents); }
    qint64 lineCount() const { return value(LineCount).toInt64().value_or(0); }
    void setLineCount(qint64 count) { setValue(LineCount, count); }
    std::optional<QString> note() const { return value(Note).toText(); }
    void setNote(const std::optional<QString> &note) { setValue(Note, StoreValue::fromOptional(note)); }
    std::optional<QDateTime> voidedAt() const { return value(VoidedAt).toInstant(); }
    void setVoidedAt(const std::optional<QDateTime> &instant)
    {
        setValue(VoidedAt, StoreValue::fromOptional(instant));
    }
    std::optional<QString> voidNote() const { return value(VoidNote).toText(); }
    void setVoidNote(const std::optional<QString> &note)
    {
        setValue(VoidNote, StoreValue::fromOptional(note));
    }
    bool isDemoRecord() const { return value(IsDemoRecord).toBool().value_or(false); }
    void setIsDemoRecord(bool demo) { setValue(IsDemoRecord, demo); }

    /** An absent or unreadable day gives no sale date. Throws CRMError::corruptRecord(shopSale). */
    ShopSaleRecord makeRecord() const;
    /** The stored texts unchanged; needs the day text too. */
    ShopSalePayloadV6 makePayload() const;
    /** Takes over status, storno time and note of a server snapshot (ShopFieldNames::saleVoid). */
    void applyStorno(const ShopSalePayloadV6 &payload);
    /** Whether the snapshot agrees on every fixed field but the id and the bookkeeping. */
    bool hasSameFixedFields(const ShopSalePayloadV6 &payload) const;

protected:
    void validateForUpdate() const override;

private:
    friend class EntityDescription;
    ShopSaleMO() : SyncedStoredObject(CreatedAt) {}
};
