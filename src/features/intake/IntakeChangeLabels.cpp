/*
 * Translates booking field keys into the German words shown to staff, through one constant table
 * that is filled on the first call and shared by later ones.
 */
#include "features/intake/IntakeChangeLabels.h"

#include <QtCore/QHash>

using namespace Qt::StringLiterals;

QString IntakeChangeLabels::german(const QString &key)
{
    static const QHash<QString, QString> labels = {
        {u"status"_s, u"Status"_s},
        {u"serviceName"_s, u"Leistung"_s},
        {u"serviceId"_s, u"Leistung"_s},
        {u"startAtUtc"_s, u"Termin"_s},
        {u"endAtUtc"_s, u"Termin"_s},
        {u"durationMin"_s, u"Geplante Dauer"_s},
        {u"bufferMin"_s, u"Puffer"_s},
        {u"customerName"_s, u"Kunde"_s},
        {u"phone"_s, u"Telefon"_s},
        {u"email"_s, u"E-Mail"_s},
        {u"customerCity"_s, u"Wohnort"_s},
        {u"animalName"_s, u"Tiername"_s},
        {u"animalType"_s, u"Tierart"_s},
        {u"breed"_s, u"Rasse"_s},
        {u"animalSex"_s, u"Geschlecht"_s},
        {u"weightKg"_s, u"Gewicht"_s},
        {u"ageText"_s, u"Alter"_s},
        {u"rabiesVaccinated"_s, u"Tollwutimpfung"_s},
        {u"customerNote"_s, u"Hinweis"_s},
        {u"internalNote"_s, u"Interne Notiz"_s},
        {u"addons"_s, u"Zusatzleistungen"_s},
    };
    // The second argument is the fallback: "breed" gives "Rasse", while "Breed" misses the
    // case-sensitive table and comes back as "Breed".
    return labels.value(key, key);
}
