#pragma once

#include "base/time/CalendarDate.h"
#include "domain/pets/facts/PetFactKind.h"
#include "domain/pets/facts/PetFactSource.h"
#include "domain/pets/facts/PetFactStatus.h"
#include "domain/pets/WeightValue.h"
#include "domain/sync/SyncMetadata.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** One dated statement about a pet (weight, age, rabies, notes, behaviour), as handed to views. */
struct PetFactRecord
{
    QUuid id;
    QUuid petID;
    PetFactKind kind = PetFactKindValue::Note;
    PetFactStatus status = PetFactStatusValue::Active;
    /** The day the fact was true; for an age, the day the age refers to. */
    std::optional<CalendarDate> observedOn;
    PetFactSource source = PetFactSourceValue::Manual;
    /** Names the source, for example the legacy table and column. */
    std::optional<QString> sourceLabel;
    std::optional<QUuid> intakeID;
    std::optional<QUuid> visitID;
    /** The value of a weight fact that was understood. */
    std::optional<WeightValue> weight;
    /** The value of any other fact (age text, rabies answer, note text). */
    std::optional<QString> textValue;
    /** The text the value was read from. */
    std::optional<QString> rawText;
    std::optional<QString> note;
    bool isDemoRecord = false;
    SyncMetadata sync;

    QString valueDisplay() const;
    /** An age with the day it refers to; other kinds as valueDisplay. */
    QString datedValueDisplay() const;
    /** The origin line under a fact: "manuell, Stand 01.03.2025". */
    QString provenanceDisplay() const;

    friend bool operator==(const PetFactRecord &, const PetFactRecord &) = default;
};
