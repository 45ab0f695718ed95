#pragma once

#include "domain/pets/PetSpecies.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

/** One way a stored pet is known: a pet written under two names has two entries. */
struct KnownPet
{
    QUuid id;
    QUuid clientID;
    QString nameKey;
    QString name;
    PetSpecies species = PetSpeciesValue::Unknown;

    friend bool operator==(const KnownPet &, const KnownPet &) = default;
};
