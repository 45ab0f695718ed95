/*
 * Joins a row's texts into one comma-separated text, leaving out a missing visit date or colour.
 */
#include "features/pets/PetRowContent.h"

#include "features/organisation/tags/TagChipText.h"

using namespace Qt::StringLiterals;

QString PetRowContent::accessibleText() const
{
    // Breed and owner bring their own " · ", so they are appended directly.
    QStringList parts{name + breed.value_or(QString()), kind + owner};
    if (lastVisit)
        parts.append(u"Letzter Besuch "_s + *lastVisit);
    for (const AppliedTag &chip : chips)
        parts.append(TagChipText::helpText(chip));
    if (color)
        parts.append(u"Farbe "_s + color->germanLabel());
    return parts.join(u", "_s);
}
