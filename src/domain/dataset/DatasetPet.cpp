/*
 * Derives the shown name on each call; the stored one stays untouched.
 */
#include "domain/dataset/DatasetPet.h"

#include "domain/values/DisplayText.h"

QString DatasetPet::displayName() const
{
    return DisplayText::petName(name);
}
