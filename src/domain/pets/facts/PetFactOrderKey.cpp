#include "domain/pets/facts/PetFactOrderKey.h"

#include "base/text/UuidText.h"
#include "domain/pets/facts/PetFactRecord.h"

PetFactOrderKey PetFactOrderKey::of(const PetFactRecord &fact)
{
    return {
        uuidUpperText(fact.id),
        fact.observedOn ? std::optional(fact.observedOn->isoString()) : std::nullopt,
        fact.source.rank(),
        // ISODate on a UTC time writes whole seconds and a trailing Z.
        fact.sync.createdAt.toUTC().toString(Qt::ISODate),
    };
}
