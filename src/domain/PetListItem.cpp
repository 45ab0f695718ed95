/*
 * Leaves the wording of the shown name to DisplayText::petName.
 */
#include "domain/PetListItem.h"

#include "domain/DisplayText.h"

QString PetListItem::displayName() const
{
    return DisplayText::petName(name);
}
