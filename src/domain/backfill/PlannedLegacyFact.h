#pragma once

#include "base/time/CalendarDate.h"
#include "domain/backfill/LegacySourceField.h"
#include "domain/pets/WeightValue.h"
#include "domain/pets/facts/PetFactStatus.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** A pet fact the backfill writes, with the id every device derives for its row and column. */
struct PlannedLegacyFact
{
    QUuid id;
    LegacySourceField field = LegacySourceField::Rasse;
    QUuid petID;
    std::optional<QUuid> visitID;
    PetFactStatus status = PetFactStatusValue::Active;
    std::optional<CalendarDate> observedOn;
    /** Weight facts only. */
    std::optional<WeightValue> weight;
    /** None for weights; the trimmed cell text for age and behaviour. */
    std::optional<QString> textValue;
    QString rawText;
    QString sourceKey;
    QString sourceLabel;

    friend bool operator==(const PlannedLegacyFact &, const PlannedLegacyFact &) = default;
};
