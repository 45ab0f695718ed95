#pragma once

#include "base/time/CalendarDate.h"
#include "domain/backfill/LegacyAgeClass.h"
#include "domain/backfill/LegacyFactOutcome.h"
#include "domain/backfill/LegacyMatch.h"
#include "domain/backfill/LegacySourceField.h"
#include "domain/pets/WeightValue.h"
#include "domain/pets/facts/PetFactStatus.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** One fact candidate as the backfill plan lists it. */
struct LegacyFactItem
{
    LegacySourceField field = LegacySourceField::Rasse;
    QString sourceKey;
    std::optional<QString> collection;
    std::optional<QUuid> petID;
    /** Today's name of the pet; none when the pet is gone. */
    std::optional<QString> petName;
    /** Only when the row is matched to its visit. */
    std::optional<QUuid> visitID;
    std::optional<CalendarDate> observedOn;
    /** The text shown: the weight text, the kilogram mention, the age or the status cell. */
    QString raw;
    LegacyMatch match;
    LegacyFactOutcome outcome;
    std::optional<WeightValue> weight;
    /** Age items only. */
    std::optional<LegacyAgeClass> ageClass;
    std::optional<QString> reviewReason;
    /** Note weights: the whole "Notizen" cell. */
    std::optional<QString> context;
    /** The status of the stored fact that carries this item's fact id. */
    std::optional<PetFactStatus> existingFactStatus;

    /** The field's raw value, "|" and the source key. */
    QString id() const;

    friend bool operator==(const LegacyFactItem &, const LegacyFactItem &) = default;
};
