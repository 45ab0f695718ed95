#pragma once

#include "domain/PetRecord.h"
#include "domain/VisitRecord.h"

#include <QtCore/QList>

/** What the pet card shows. */
struct PetDetail
{
    PetRecord pet;
    /** In visit order (VisitOrder). */
    QList<VisitRecord> visits;

    friend bool operator==(const PetDetail &, const PetDetail &) = default;
};
