/*
 * Builds a text key from pet and kind.
 */
#include "features/pets/PetFactTarget.h"

using namespace Qt::StringLiterals;

QString PetFactTarget::id() const
{
    return petID.toString(QUuid::WithoutBraces).toUpper() + u"-"_s + kind.rawValue();
}
