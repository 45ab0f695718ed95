#pragma once

#include "domain/pets/PetHistoryEntry.h"
#include "domain/visits/VisitRecord.h"

#include <QtCore/QList>

/** The pet card's histories, newest first in the order of the pet's visits. */
class PetHistory
{
public:
    PetHistory() = delete;

    /**
     * Behaviour facts (not rejected or withdrawn) merged with the visits' behaviour notes;
     * a note that a linked fact already states is listed once, as the fact.
     */
    static QList<PetHistoryEntry> behavior(const QList<PetFactRecord> &facts, const QList<VisitRecord> &visits);
    static QList<PetHistoryEntry> visitNotes(const QList<VisitRecord> &visits);
};
