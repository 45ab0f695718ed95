/*
 * Builds the German display names of cards from their rows, with a fallback at each missing link.
 * The titles nest: a visit's title uses its pet's name, and a pet's title adds its client's.
 */
#include "persistence/model/trash/TrashNames.h"

#include "base/text/UnicodeText.h"
#include "base/time/CalendarDate.h"
#include "domain/values/DisplayText.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/VisitMO.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QString TrashNames::clientTitle(const ClientMO *client)
{
    return DisplayText::clientName(client ? client->displayName().value_or(QString()) : QString());
}

QString TrashNames::petName(const PetMO *pet)
{
    return DisplayText::petName(pet ? pet->name() : std::nullopt);
}

QString TrashNames::petTitle(const PetMO *pet)
{
    return petName(pet) + u" ("_s + clientTitle(pet ? pet->client() : nullptr) + u')';
}

QString TrashNames::visitTitle(const VisitMO *visit)
{
    // A missing visit, a missing day and an unparsable day all end as an empty day, which reads
    // "ohne Datum".
    const std::optional<QString> dayText = visit ? visit->visitDate() : std::nullopt;
    const std::optional<CalendarDate> day =
        dayText ? CalendarDate::fromIsoString(*dayText) : std::nullopt;
    return u"Besuch "_s + (day ? day->germanDisplay() : u"ohne Datum"_s) + u" – "_s
        + petName(visit ? visit->pet() : nullptr);
}

QStringList TrashNames::sortedPetNames(QStringList names)
{
    // The stable sort keeps names that compare equal in their incoming order.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return UnicodeText::germanNumericCompare(a, b) < 0;
    });
    return names;
}
