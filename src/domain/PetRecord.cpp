/*
 * Leaves the wording of the shown name to DisplayText::petName.
 */
#include "domain/PetRecord.h"

#include "domain/DisplayText.h"

QString PetRecord::displayName() const
{
    return DisplayText::petName(name);
}
