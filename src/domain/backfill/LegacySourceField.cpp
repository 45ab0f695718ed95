/*
 * Maps a legacy column to the kind of pet fact it yields.
 */
#include "domain/backfill/LegacySourceField.h"

PetFactKindValue legacyFactKind(LegacySourceField field)
{
    switch (field) {
    case LegacySourceField::Rasse:
    case LegacySourceField::Notizen:
        return PetFactKindValue::Weight;
    case LegacySourceField::Alter:
        return PetFactKindValue::Age;
    case LegacySourceField::Status:
        return PetFactKindValue::Behavior;
    }
    // Reached only by a value outside the four enumerators, which the switch covers completely.
    return PetFactKindValue::Note;
}
