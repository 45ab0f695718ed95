/*
 * Gives typed access to one stored visit. Accessors read and write attributes by their position in
 * the Attribute enum, often through the private text and number helpers, and a missing value comes
 * back as an empty optional, apart from the demo flag. The pet is a relationship with an enum of
 * its own. makeRecord and makePayload build the outgoing forms from these accessors, and the
 * validate overrides guard the pet link on insert and update.
 */
#pragma once

#include "domain/visits/VisitRecord.h"
#include "persistence/model/SyncedStoredObject.h"
#include "sync/payloads/VisitPayloadV2.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

class EntityDescription;
/* An incomplete type is enough for the pointers here; pet() and setPet() are defined where PetMO
   is complete. */
class PetMO;

/** A visit of one pet; never saved without it. */
class VisitMO : public SyncedStoredObject
{
public:
    static inline const QString entityName = QStringLiteral("Visit");
    /* The order follows describe(): own attributes, the four sync columns, the demo flag, then the
       two versioned columns. A new attribute must keep both orders in step. */
    enum Attribute : int {
        Id, VisitDate, ServiceText, VisitNote, BehaviorNote, DurationMinutes, DurationSourceText,
        AmountCents, TipCents, PaymentMethodText, CurrencyCode, Status, SourceSystem,
        SourceRecordID, CreatedAt, UpdatedAt, LocalVersion, ServerRevision, IsDemoRecord,
        CareProducts, ClipperBlades,
    };
    /* Numbered on its own: PetLink is 0, as is Id, so it belongs with related and setRelated, not
       with value. */
    enum Relationship : int { PetLink };
    /** Care products and clipper blades come with the schema versions of the payload that
     *  brought them; older stores lack those columns. */
    static EntityDescription describe(int modelVersion);

    std::optional<QUuid> id() const { return value(Id).toUuid(); }
    void setId(const QUuid &id) { setValue(Id, id); }
    /** The stored day text, unchecked. */
    std::optional<QString> visitDate() const { return text(VisitDate); }
    /* An empty optional clears the day. The text is stored without a check; makeRecord is where it
       gets parsed. */
    void setVisitDate(const std::optional<QString> &day) { setText(VisitDate, day); }
    std::optional<QString> serviceText() const { return text(ServiceText); }
    void setServiceText(const std::optional<QString> &service) { setText(ServiceText, service); }
    std::optional<QString> visitNote() const { return text(VisitNote); }
    void setVisitNote(const std::optional<QString> &note) { setText(VisitNote, note); }
    std::optional<QString> behaviorNote() const { return text(BehaviorNote); }
    void setBehaviorNote(const std::optional<QString> &note) { setText(BehaviorNote, note); }
    std::optional<qint64> durationMinutes() const { return number(DurationMinutes); }
    /* Minutes and their source text are set apart; neither setter updates the other. */
    void setDurationMinutes(std::optional<qint64> minutes) { setNumber(DurationMinutes, minutes); }
    std::optional<QString> durationSourceText() const { return text(DurationSourceText); }
    void setDurationSourceText(const std::optional<QString> &source) { setText(DurationSourceText, source); }
    std::optional<qint64> amountCents() const { return number(AmountCents); }
    void setAmountCents(std::optional<qint64> cents) { setNumber(AmountCents, cents); }
    std::optional<qint64> tipCents() const { return number(TipCents); }
    void setTipCents(std::optional<qint64> cents) { setNumber(TipCents, cents); }
    /** The stored text of the PaymentMethod. */
    std::optional<QString> paymentMethod() const { return text(PaymentMethodText); }
    void setPaymentMethod(const std::optional<QString> &method) { setText(PaymentMethodText, method); }
    std::optional<QString> currencyCode() const { return text(CurrencyCode); }
    /* Takes a plain text, so it cannot clear the code; makeRecord and makePayload put
       Money::currencyCode in place of a missing one. */
    void setCurrencyCode(const QString &code) { setValue(CurrencyCode, code); }
    /** The stored text of the VisitStatus. */
    std::optional<QString> status() const { return text(Status); }
    void setStatus(const QString &status) { setValue(Status, status); }
    std::optional<QString> sourceSystem() const { return text(SourceSystem); }
    /* Set it together with the record id: makeRecord gives a provenance only when both are
       present. */
    void setSourceSystem(const std::optional<QString> &system) { setText(SourceSystem, system); }
    std::optional<QString> sourceRecordID() const { return text(SourceRecordID); }
    void setSourceRecordID(const std::optional<QString> &id) { setText(SourceRecordID, id); }
    bool isDemoRecord() const { return value(IsDemoRecord).toBool().value_or(false); }
    void setIsDemoRecord(bool demo) { setValue(IsDemoRecord, demo); }
    std::optional<QString> careProducts() const { return text(CareProducts); }
    void setCareProducts(const std::optional<QString> &products) { setText(CareProducts, products); }
    std::optional<QString> clipperBlades() const { return text(ClipperBlades); }
    void setClipperBlades(const std::optional<QString> &blades) { setText(ClipperBlades, blades); }

    /* Can be null, so callers check it before use, as makeRecord does. */
    PetMO *pet() const;
    void setPet(PetMO *pet);

    /** Needs the pet and its client. Throws CRMError::corruptRecord(visit). */
    VisitRecord makeRecord() const;
    /**
     * From the stored values, not from the record; the pet's client is not needed. The flags
     * say whether care products and clipper blades belong to the payload's schema.
     */
    VisitPayloadV2 makePayload(bool careProducts, bool clipperBlades) const;

protected:
    void validateForInsert() const override;
    void validateForUpdate() const override;

private:
    friend class EntityDescription;
    /* Private, with EntityDescription as a friend that can still create rows. The base gets just
       the position of createdAt, here 14; the other sync columns follow it directly in the enum. */
    VisitMO() : SyncedStoredObject(CreatedAt) {}

    /* Taking the enum type means that a bare number or a Relationship does not compile as an
       attribute. */
    std::optional<QString> text(Attribute attribute) const { return value(attribute).toText(); }
    void setText(Attribute attribute, const std::optional<QString> &text)
    {
        setValue(attribute, StoreValue::fromOptional(text));
    }
    std::optional<qint64> number(Attribute attribute) const { return value(attribute).toInt64(); }
    void setNumber(Attribute attribute, std::optional<qint64> number)
    {
        setValue(attribute, StoreValue::fromOptional(number));
    }
};
