#pragma once

#include "domain/pets/facts/PetFactRecord.h"
#include "persistence/model/SyncedStoredObject.h"
#include "sync/payloads/PetObservationPayloadV5.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

class EntityDescription;

/**
 * One dated fact about a pet. Values are stored as written and interpreted only when the
 * record is made. Identity (id, petID, kind, sourceKind, intakeID) never changes once saved.
 */
class PetObservationMO : public SyncedStoredObject
{
public:
    static inline const QString entityName = QStringLiteral("PetObservation");
    enum Attribute : int {
        Id, PetID, Kind, Status, ObservedOn, SourceKind, SourceLabel, IntakeID, VisitID,
        WeightMinGrams, WeightMaxGrams, WeightQualifier, TextValue, RawText, Note, CreatedAt,
        UpdatedAt, LocalVersion, ServerRevision, IsDemoRecord,
    };
    static EntityDescription describe();

    std::optional<QUuid> id() const { return value(Id).toUuid(); }
    void setId(const QUuid &id) { setValue(Id, id); }
    std::optional<QUuid> petID() const { return value(PetID).toUuid(); }
    void setPetID(const QUuid &id) { setValue(PetID, id); }
    /** The stored text of the PetFactKind. */
    std::optional<QString> kind() const { return value(Kind).toText(); }
    void setKind(const QString &kind) { setValue(Kind, kind); }
    /** The stored text of the PetFactStatus. */
    std::optional<QString> status() const { return value(Status).toText(); }
    void setStatus(const QString &status) { setValue(Status, status); }
    /** The day as text, not checked. */
    std::optional<QString> observedOn() const { return value(ObservedOn).toText(); }
    void setObservedOn(const std::optional<QString> &day) { setValue(ObservedOn, StoreValue::fromOptional(day)); }
    /** The stored text of the PetFactSource. */
    std::optional<QString> sourceKind() const { return value(SourceKind).toText(); }
    void setSourceKind(const QString &kind) { setValue(SourceKind, kind); }
    std::optional<QString> sourceLabel() const { return value(SourceLabel).toText(); }
    void setSourceLabel(const std::optional<QString> &label)
    {
        setValue(SourceLabel, StoreValue::fromOptional(label));
    }
    std::optional<QUuid> intakeID() const { return value(IntakeID).toUuid(); }
    void setIntakeID(const std::optional<QUuid> &id) { setValue(IntakeID, StoreValue::fromOptional(id)); }
    std::optional<QUuid> visitID() const { return value(VisitID).toUuid(); }
    void setVisitID(const std::optional<QUuid> &id) { setValue(VisitID, StoreValue::fromOptional(id)); }
    std::optional<qint64> weightMinGrams() const { return value(WeightMinGrams).toInt64(); }
    void setWeightMinGrams(std::optional<qint64> grams)
    {
        setValue(WeightMinGrams, StoreValue::fromOptional(grams));
    }
    std::optional<qint64> weightMaxGrams() const { return value(WeightMaxGrams).toInt64(); }
    void setWeightMaxGrams(std::optional<qint64> grams)
    {
        setValue(WeightMaxGrams, StoreValue::fromOptional(grams));
    }
    /** The stored text of the WeightQualifier. */
    std::optional<QString> weightQualifier() const { return value(WeightQualifier).toText(); }
    void setWeightQualifier(const std::optional<QString> &qualifier)
    {
        setValue(WeightQualifier, StoreValue::fromOptional(qualifier));
    }
    std::optional<QString> textValue() const { return value(TextValue).toText(); }
    void setTextValue(const std::optional<QString> &text) { setValue(TextValue, StoreValue::fromOptional(text)); }
    std::optional<QString> rawText() const { return value(RawText).toText(); }
    void setRawText(const std::optional<QString> &text) { setValue(RawText, StoreValue::fromOptional(text)); }
    std::optional<QString> note() const { return value(Note).toText(); }
    void setNote(const std::optional<QString> &note) { setValue(Note, StoreValue::fromOptional(note)); }
    bool isDemoRecord() const { return value(IsDemoRecord).toBool().value_or(false); }
    void setIsDemoRecord(bool demo) { setValue(IsDemoRecord, demo); }

    /** Throws CRMError::corruptRecord(petObservation) without id, pet, kind, status, source or
     *  the two dates. A weight needs a known qualifier and both bounds. */
    PetFactRecord makeRecord() const;
    /** Every value as stored. Throws as makeRecord. */
    PetObservationPayloadV5 makePayload() const;
    /** Writes the payload's changeable fields; never identity, demo flag or sync columns. */
    void apply(const PetObservationPayloadV5 &payload);

protected:
    void validateForUpdate() const override;

private:
    friend class EntityDescription;
    PetObservationMO() : SyncedStoredObject(CreatedAt) {}
};
