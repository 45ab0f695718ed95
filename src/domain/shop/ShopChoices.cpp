/*
 * Builds the entries of the sale form's client and visit pickers from the dataset. Both methods
 * join the non-empty details with the same separator and look pets up by id. The client list is
 * sorted after its entries are built; visits are sorted first, because their labels no longer
 * carry a comparable date.
 */
#include "domain/shop/ShopChoices.h"

#include "base/text/UnicodeText.h"
#include "domain/dataset/CRMDataset.h"
#include "domain/values/DisplayText.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QList<ShopClientChoice> ShopChoices::clients(const CRMDataset &dataset)
{
    QList<ShopClientChoice> choices;
    choices.reserve(dataset.clients().size());
    for (const DatasetClient &client : dataset.clients()) {
        QStringList petNames;
        for (const QUuid &petID : client.petIDs) {
            const auto pet = dataset.petsByID().constFind(petID);
            // A pet id without a pet in the dataset is skipped here, whereas visits shows such a
            // pet as unnamed.
            if (pet == dataset.petsByID().cend())
                continue;
            // Trimming just tests for a blank name; a real name is shown as stored.
            const bool named = pet->name && !pet->name->trimmed().isEmpty();
            petNames.append(named ? *pet->name : DisplayText::unnamed());
        }
        // Sorting makes the detail text independent of the order of the client's pet ids.
        std::sort(petNames.begin(), petNames.end(), [](const QString &a, const QString &b) {
            return UnicodeText::germanNumericCompare(a, b) < 0;
        });
        QStringList parts;
        // Collecting the parts first avoids a stray separator when the city or the pets are
        // missing: a city alone gives "Berlin", with two pets "Berlin · Bello, Rex".
        if (client.city && !client.city->isEmpty())
            parts.append(*client.city);
        if (const QString pets = petNames.join(u", "_s); !pets.isEmpty())
            parts.append(pets);
        choices.append({client.id, DisplayText::clientName(client.displayName),
                        parts.join(DisplayText::separator)});
    }
    std::sort(choices.begin(), choices.end(), [](const ShopClientChoice &a, const ShopClientChoice &b) {
        // std::sort does not keep equal entries in order, so the id text gives namesakes a fixed
        // place.
        if (const int order = UnicodeText::germanNumericCompare(a.name, b.name); order != 0)
            return order < 0;
        return a.id.toString(QUuid::WithoutBraces) < b.id.toString(QUuid::WithoutBraces);
    });
    return choices;
}

QList<ShopVisitChoice> ShopChoices::visits(const CRMDataset &dataset, const QUuid &clientID)
{
    QList<DatasetVisit> visits = dataset.visitsByClient().value(clientID).toList();
    std::sort(visits.begin(), visits.end(), [](const DatasetVisit &a, const DatasetVisit &b) {
        // Dated visits come before undated ones. After this test both have a date or neither has,
        // which makes dereferencing both below valid.
        if (a.date.has_value() != b.date.has_value())
            return a.date.has_value();
        // The operands are swapped to sort descending, here for the day and below for the creation
        // time among visits of one day.
        if (a.date && *a.date != *b.date)
            return *b.date < *a.date;
        return b.createdAt < a.createdAt;
    });
    QList<ShopVisitChoice> choices;
    for (const DatasetVisit &visit : std::as_const(visits)) {
        QStringList parts;
        parts.append(visit.date ? visit.date->germanDisplay() : u"Ohne Datum"_s);
        const auto pet = dataset.petsByID().constFind(visit.petID);
        parts.append(pet == dataset.petsByID().cend() ? DisplayText::unnamed() : pet->displayName());
        if (visit.serviceText && !visit.serviceText->isEmpty())
            parts.append(*visit.serviceText);
        choices.append({visit.id, parts.join(DisplayText::separator)});
    }
    return choices;
}
