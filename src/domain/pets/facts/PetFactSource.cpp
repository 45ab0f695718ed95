/*
 * Ranks fact sources for PetFactOrderKey, where the rank decides between facts that the day cannot
 * separate.
 */
#include "domain/pets/facts/PetFactSource.h"

int PetFactSource::rank() const
{
    if (!isRecognized())
        return 0;
    switch (*known()) {
    case PetFactSourceValue::Manual:
        return 3;
    case PetFactSourceValue::Booking:
        return 2;
    case PetFactSourceValue::Import:
        return 1;
    }
    return 0;
}
