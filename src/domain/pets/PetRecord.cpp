/*
 * Takes the shown name from the shared DisplayText::petName rule.
 */
#include "domain/pets/PetRecord.h"

#include "domain/values/DisplayText.h"

QString PetRecord::displayName() const
{
    return DisplayText::petName(name);
}
