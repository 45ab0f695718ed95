/*
 * Joins a client row's texts into plain strings. Optional parts that are unset are left out, so a
 * row without a city or visit reads on without a gap.
 */
#include "features/clients/ClientRowContent.h"

#include "features/organisation/tags/TagChipText.h"

using namespace Qt::StringLiterals;

QString ClientPetLine::text() const
{
    // Breed and detail bring their own separators, so nothing is put between them here.
    return name + breed.value_or(QString()) + detail.value_or(QString());
}

QString ClientRowContent::accessibleText() const
{
    QStringList parts{name};
    if (city)
        parts.append(*city);
    if (lastVisit)
        parts.append(u"Letzter Besuch "_s + *lastVisit);
    for (const Pet &pet : pets)
        parts.append(pet.line.text());
    if (morePets)
        parts.append(*morePets);
    for (const AppliedTag &chip : chips)
        parts.append(TagChipText::helpText(chip));
    if (color)
        parts.append(u"Farbe "_s + color->germanLabel());
    return parts.join(u", "_s);
}
