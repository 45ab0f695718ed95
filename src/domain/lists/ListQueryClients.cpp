/*
 * Builds the rows of the client list by scanning every client of the dataset. clients() puts each
 * client through the text, no-visits and tag tests and then a period or species test, has
 * clientRow() make a row for each one that passes, and sorts the rows at the end with the function
 * from clientComparator(). Clients that a period hides although they have a relevant undated visit
 * are counted instead of listed. Nothing is kept between calls.
 */
#include "domain/lists/ListQuery.h"

#include "base/text/UnicodeText.h"
#include "base/text/UuidText.h"
#include "domain/pets/SpeciesClass.h"
#include "domain/values/DisplayText.h"
#include "domain/values/SearchNormalizer.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Both ends belong to the range: for 1 to 31 March, visits on the 1st and on the 31st are in. A
// visit without a date is in no range.
bool clientVisitInRange(const DatasetVisit &visit, const DayRange &range)
{
    return visit.date && range.start() <= *visit.date && *visit.date <= range.end();
}

int compareClientNames(const ClientRowModel &a, const ClientRowModel &b)
{
    return UnicodeText::germanCompare(DisplayText::clientName(a.displayName),
                                      DisplayText::clientName(b.displayName));
}

// -1 when a comes first, 1 when b comes first, 0 when the key does not decide.
int compareVisitDates(const std::optional<CalendarDate> &a, const std::optional<CalendarDate> &b,
                      bool laterFirst)
{
    // A missing date loses whatever laterFirst says, so clients without a dated visit come last
    // under LastVisit and FirstVisit alike.
    if (a.has_value() != b.has_value())
        return a ? -1 : 1;
    if (!a || *a == *b)
        return 0;
    // With a on 5 May and b on 3 May, laterFirst gives true == true, so -1 and a first; without it
    // true == false gives 1 and b first.
    return (*a > *b) == laterFirst ? -1 : 1;
}

} // namespace

bool ListQuery::speciesMatches(SpeciesFilter filter, const PetSpecies &species)
{
    return speciesClassMatches(filter, speciesClass(species));
}

ListResult<ClientRowModel> ListQuery::clients(const CRMDataset &data, const ListFilter &filter,
                                              CalendarDate today)
{
    // No range means the period restricts nothing; the species filter then looks at the client's
    // pets instead of at its visits.
    const std::optional<DayRange> range = filter.period.range(today);
    const TagFilter tags = filter.tags.knownOnly(data.tags().definitions());
    const QStringList words = SearchNormalizer::queryWords(filter.query);

    QList<ClientRowModel> rows;
    int undatedCount = 0;
    for (const DatasetClient &client : data.clients()) {
        QList<DatasetPet> pets;
        // An id without a pet in the dataset is skipped, so the search, the species test and the
        // row all work on the same found pets.
        for (const QUuid &petID : client.petIDs) {
            const auto pet = data.petsByID().constFind(petID);
            if (pet != data.petsByID().cend())
                pets.append(*pet);
        }

        QStringList fields{client.displayName, client.city.value_or(QString())};
        for (const DatasetPet &pet : pets)
            fields.append(pet.displayName());
        for (const DatasetPet &pet : pets) {
            if (pet.breed)
                fields.append(*pet.breed);
        }
        fields.append(client.contactValues);
        fields.append(client.contactLabels);
        if (!words.isEmpty() && !SearchNormalizer::matches(words, SearchNormalizer::prepare(fields)))
            continue;

        const DatasetVisitGroup visits = data.visitsByClient().value(client.id);
        if (filter.withoutVisits && !visits.isEmpty())
            continue;
        if (!tags.matches(data.tags().definitionIDs(SectionOwner::client(client.id)), {}))
            continue;

        if (range) {
            // Within a period the species filter applies to the pet of each visit. A client whose
            // dog came in March and whose cat came in May is not listed for cats in March, though
            // it owns a cat.
            bool inRange = false;
            bool undated = false;
            for (const DatasetVisit &visit : visits) {
                // A visit whose pet is not in the dataset still takes part, with the species
                // Unknown.
                const auto pet = data.petsByID().constFind(visit.petID);
                const PetSpecies species =
                    pet != data.petsByID().cend() ? pet->species : PetSpecies(PetSpeciesValue::Unknown);
                if (!speciesMatches(filter.species, species))
                    continue;
                inRange = inRange || clientVisitInRange(visit, *range);
                undated = undated || !visit.date;
            }
            if (!inRange) {
                // A client adds at most 1, however many undated visits it has, and nothing at all
                // if some relevant visit is in the range.
                undatedCount += undated ? 1 : 0;
                continue;
            }
        } else if (filter.species != SpeciesFilter::All) {
            // Without a period owning a matching pet is enough, even with no visits. A client
            // without found pets fails here, since any_of over an empty list is false.
            const bool any = std::any_of(pets.cbegin(), pets.cend(), [&](const DatasetPet &pet) {
                return speciesMatches(filter.species, pet.species);
            });
            if (!any)
                continue;
        }
        rows.append(clientRow(client, pets, visits, data));
    }
    std::stable_sort(rows.begin(), rows.end(), clientComparator(filter.clientSort));
    return {RowList<ClientRowModel>(std::move(rows)), undatedCount};
}

ClientRowModel ListQuery::clientRow(const DatasetClient &client, const QList<DatasetPet> &pets,
                                    const DatasetVisitGroup &visits, const CRMDataset &data)
{
    // Sorts a copy, because the caller's list is const and keeps its own order.
    QList<DatasetPet> sorted = pets;
    std::stable_sort(sorted.begin(), sorted.end(), clientPetOrder);
    QList<std::pair<QUuid, QString>> identities;
    identities.reserve(sorted.size());
    for (const DatasetPet &pet : sorted)
        identities.append({pet.id, DisplayText::petIdentity(pet.name, pet.breed, pet.species)});
    // Ambiguity is judged among this client's pets only. A pet outside this set keeps an empty
    // reference in its row.
    const QSet<QUuid> ambiguous = DisplayText::ambiguousIDs(identities);

    ClientRowModel row;
    row.id = client.id;
    row.displayName = client.displayName;
    row.city = client.city;
    row.pets.reserve(sorted.size());
    for (const DatasetPet &pet : sorted) {
        std::optional<QString> reference;
        if (ambiguous.contains(pet.id))
            reference = DisplayText::idReference(pet.id);
        row.pets.append({pet.id, pet.displayName(), pet.breed, pet.species, reference});
    }
    // Undated visits count here but not in the dates below. One undated visit and two on 10 April
    // and 3 May give a count of 3, firstVisit 10 April and lastVisit 3 May.
    row.visitCount = int(visits.size());
    for (const DatasetVisit &visit : visits) {
        if (!visit.date)
            continue;
        if (!row.lastVisit || *visit.date > *row.lastVisit)
            row.lastVisit = visit.date;
        if (!row.firstVisit || *visit.date < *row.firstVisit)
            row.firstVisit = visit.date;
    }
    row.createdAt = client.createdAt;
    row.tags = data.tags().byOwner().value(SectionOwner::client(client.id));
    return row;
}

ListQuery::ClientOrder ListQuery::clientComparator(ClientSort sort)
{
    // The sort is captured by value, so the returned function stays valid after this call has
    // ended.
    return [sort](const ClientRowModel &a, const ClientRowModel &b) {
        int decided = 0;
        switch (sort) {
        case ClientSort::NameAscending:
            decided = compareClientNames(a, b);
            break;
        case ClientSort::NameDescending:
            decided = compareClientNames(b, a); // flipped, not negated
            break;
        case ClientSort::LastVisit:
            decided = compareVisitDates(a.lastVisit, b.lastVisit, true);
            break;
        case ClientSort::FirstVisit:
            decided = compareVisitDates(a.firstVisit, b.firstVisit, false);
            break;
        case ClientSort::CreatedAt:
            decided = a.createdAt == b.createdAt ? 0 : (a.createdAt > b.createdAt ? -1 : 1);
            break;
        }
        // Equal dates fall back to the ascending name. The two name sorts are left out because
        // they have just compared the names.
        if (decided == 0 && sort != ClientSort::NameAscending && sort != ClientSort::NameDescending)
            decided = compareClientNames(a, b);
        if (decided != 0)
            return decided < 0;
        // The id settles what is still equal, in the same direction for every sort, so the order
        // does not depend on the order of the dataset.
        return uuidTextLess(a.id, b.id);
    };
}

bool ListQuery::clientPetOrder(const DatasetPet &a, const DatasetPet &b)
{
    if (a.name.has_value() != b.name.has_value())
        return a.name.has_value();
    if (const int byName = UnicodeText::germanCompare(a.displayName(), b.displayName()))
        return byName < 0;
    if (a.createdAt != b.createdAt)
        return a.createdAt < b.createdAt;
    return uuidTextLess(a.id, b.id);
}
