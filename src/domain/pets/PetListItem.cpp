/*
 * Delegates the row's shown name to DisplayText, as PetRecord does.
 */
#include "domain/pets/PetListItem.h"

#include "domain/values/DisplayText.h"

QString PetListItem::displayName() const
{
    return DisplayText::petName(name);
}
