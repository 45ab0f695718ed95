#pragma once

#include "domain/legacy/LegacyValues.h"
#include "domain/legacy/SourceInterpretation.h"
#include "domain/legacy/SourceResolution.h"
#include "domain/pets/PetSpecies.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** One stored import source record as the backfill reads it again. */
struct LegacySourceRow
{
    QString sourceKey;
    /** The export table's title ("Hunde", "Katzen"). */
    std::optional<QString> collection;
    SourceResolution resolution = SourceResolution::Imported;
    std::optional<QUuid> clientID;
    std::optional<QUuid> petID;
    std::optional<QUuid> visitID;
    /** The cells of the record's page. */
    LegacyValues values;
    std::optional<QString> bodyText;
    std::optional<SourceInterpretation> interpretation;

    /** Exactly "Katzen" is cat, exactly "Hunde" dog; anything else unknown. */
    PetSpecies collectionSpecies() const;

    friend bool operator==(const LegacySourceRow &, const LegacySourceRow &) = default;
};
