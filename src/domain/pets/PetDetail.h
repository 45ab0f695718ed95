#pragma once

#include "domain/pets/PetRecord.h"
#include "domain/visits/VisitRecord.h"

#include <QtCore/QList>

/** What the pet card shows. */
struct PetDetail
{
    PetRecord pet;
    /** In visit order (VisitOrder). */
    QList<VisitRecord> visits;

    friend bool operator==(const PetDetail &, const PetDetail &) = default;
};
