#pragma once

#include "domain/pets/PetSpecies.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>

/** One row of the pet list. */
struct PetListItem
{
    QUuid id;
    std::optional<QString> name;
    PetSpecies species = PetSpeciesValue::Unknown;
    std::optional<QString> breed;
    QUuid ownerID;
    QString ownerDisplayName;
    std::optional<QString> ownerCity;
    QStringList ownerContactValues;
    int visitCount = 0;
    QDateTime createdAt;

    /** The name as shown, "Ohne Namen" when there is none. */
    QString displayName() const;

    friend bool operator==(const PetListItem &, const PetListItem &) = default;
};
