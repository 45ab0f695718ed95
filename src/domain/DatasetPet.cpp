/*
 * Leaves the wording of the shown name to DisplayText::petName.
 */
#include "domain/DatasetPet.h"

#include "domain/DisplayText.h"

QString DatasetPet::displayName() const
{
    return DisplayText::petName(name);
}
