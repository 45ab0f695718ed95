/*
 * Fills the pet form from a stored record, turning absent texts into empty ones the form can edit.
 */
#include "domain/pets/PetDraft.h"

#include "domain/pets/PetRecord.h"

PetDraft PetDraft::fromRecord(const PetRecord &record)
{
    return {record.clientID,
            record.name.value_or(QString()),
            record.species,
            record.breed.value_or(QString()),
            record.sex,
            record.note.value_or(QString())};
}
