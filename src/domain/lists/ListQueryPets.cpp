/*
 * Builds the rows of the pet list by scanning every pet of the dataset. pets() tests each pet and
 * its owner against the filter directly on the dataset, so petRow() runs only for pets that pass,
 * and petComparator() supplies the final order. Pets that a period hides although they have an
 * undated visit are counted instead of listed. Nothing is kept between calls.
 */
#include "domain/lists/ListQuery.h"

#include "base/text/UnicodeText.h"
#include "base/text/UuidText.h"
#include "domain/values/DisplayText.h"
#include "domain/values/SearchNormalizer.h"

#include <algorithm>

namespace {

} // namespace

ListResult<PetRowModel> ListQuery::pets(const CRMDataset &data, const ListFilter &filter,
                                        CalendarDate today)
{
    const std::optional<DayRange> range = filter.period.range(today);
    const TagFilter tags = filter.tags.knownOnly(data.tags().definitions());
    const QSet<QUuid> ownerGroups = knownTagIDs(filter.ownerGroups, data.tags().definitions());
    const QStringList words = SearchNormalizer::queryWords(filter.query);

    QList<PetRowModel> rows;
    int undatedCount = 0;
    for (const DatasetPet &pet : data.pets()) {
        // The owner can be absent from the dataset. The pet can still be listed; it then has no
        // owner texts to be found by.
        const auto ownerIt = data.clientsByID().constFind(pet.clientID);
        const DatasetClient *owner = ownerIt != data.clientsByID().cend() ? &*ownerIt : nullptr;

        // The stored name is searched, not displayName(), so an unnamed pet adds an empty text. Of
        // the owner's contacts only the values are searched, while clients() searches the labels
        // too.
        QStringList fields{pet.name.value_or(QString()), pet.breed.value_or(QString())};
        fields.append(owner ? owner->displayName : QString());
        fields.append(owner ? owner->city.value_or(QString()) : QString());
        if (owner)
            fields.append(owner->contactValues);
        if (!words.isEmpty() && !SearchNormalizer::matches(words, SearchNormalizer::prepare(fields)))
            continue;
        if (!speciesMatches(filter.species, pet.species))
            continue;

        const DatasetVisitGroup visits = data.visitsByPet().value(pet.id);
        if (filter.withoutVisits && !visits.isEmpty())
            continue;

        const QSet<QUuid> ownerIDs = data.tags().definitionIDs(SectionOwner::client(pet.clientID));
        // The owner's flags go to matches() apart from the pet's own tags, and as an empty set
        // unless the filter asks for them.
        const QSet<QUuid> inherited =
            filter.includeInheritedFlags ? data.tags().flagIDs(SectionOwner::client(pet.clientID))
                                         : QSet<QUuid>();
        if (!tags.matches(data.tags().definitionIDs(SectionOwner::pet(pet.id)), inherited))
            continue;
        // An empty set restricts nothing. Otherwise one shared id is enough: with two groups
        // chosen, a pet passes if its owner is in either.
        if (!ownerGroups.isEmpty() && !ownerGroups.intersects(ownerIDs))
            continue;

        if (range) {
            // Both ends of the range count. The species needs no test per visit as in clients(),
            // because all these visits belong to the one pet already tested.
            const bool inRange = std::any_of(visits.cbegin(), visits.cend(), [&](const DatasetVisit &visit) {
                return visit.date && range->start() <= *visit.date && *visit.date <= range->end();
            });
            if (!inRange) {
                // Looked up only when no visit is in the range. For March, a pet with an undated
                // visit and one on 3 May is hidden and adds 1; with a further visit on 10 March it
                // is listed and adds nothing.
                const bool undated = std::any_of(visits.cbegin(), visits.cend(),
                                                 [](const DatasetVisit &visit) { return !visit.date; });
                undatedCount += undated ? 1 : 0;
                continue;
            }
        }
        rows.append(petRow(pet, visits, data));
    }
    std::stable_sort(rows.begin(), rows.end(), petComparator(filter.petSort));
    return {RowList<PetRowModel>(std::move(rows)), undatedCount};
}

PetRowModel ListQuery::petRow(const DatasetPet &pet, const DatasetVisitGroup &visits,
                              const CRMDataset &data)
{
    PetRowModel row;
    row.id = pet.id;
    row.name = pet.displayName();
    row.species = pet.species;
    row.breed = pet.breed;
    row.ownerID = pet.clientID;
    // Looks the owner up again, so the function needs only the pet, its visits and the dataset. A
    // missing owner passes an empty text to clientName().
    const auto owner = data.clientsByID().constFind(pet.clientID);
    row.ownerName = DisplayText::clientName(owner != data.clientsByID().cend() ? owner->displayName
                                                                               : QString());
    // Includes undated visits, so a row can have a visitCount above 0 and still no lastVisit.
    row.visitCount = int(visits.size());
    for (const DatasetVisit &visit : visits) {
        if (visit.date && (!row.lastVisit || *visit.date > *row.lastVisit))
            row.lastVisit = visit.date;
    }
    row.createdAt = pet.createdAt;
    row.tags = data.tags().byOwner().value(SectionOwner::pet(pet.id));
    // Set whether or not the filter included inherited flags in its test; the row does not depend
    // on the filter.
    row.inheritedFlags = data.tags()
                             .cardTags(SectionOwner::pet(pet.id), {SectionOwner::client(pet.clientID)})
                             .inheritedFlags;
    row.sex = pet.sex;
    return row;
}

ListQuery::PetOrder ListQuery::petComparator(PetSort sort)
{
    return [sort](const PetRowModel &a, const PetRowModel &b) {
        // These are lambdas so that names are collated only when a sort or a tie needs them. Their
        // references to a and b stay valid because they are called only within this comparison.
        const auto byName = [&] { return UnicodeText::germanCompare(a.name, b.name); };
        const auto byOwner = [&] { return UnicodeText::germanCompare(a.ownerName, b.ownerName); };
        int decided = 0;
        switch (sort) {
        case PetSort::Name:
            // Pets with the same name are ordered by owner here. The two date sorts below break
            // ties by pet name alone and then go straight to the id.
            decided = byName();
            if (decided == 0)
                decided = byOwner();
            break;
        case PetSort::Owner:
            decided = byOwner();
            if (decided == 0)
                decided = byName();
            break;
        case PetSort::LastVisit:
            // A pet with a dated visit comes before one without. If neither has one, decided stays
            // 0 and the name decides.
            if (a.lastVisit.has_value() != b.lastVisit.has_value())
                decided = a.lastVisit ? -1 : 1;
            else if (a.lastVisit && *a.lastVisit != *b.lastVisit)
                decided = *a.lastVisit > *b.lastVisit ? -1 : 1;
            if (decided == 0)
                decided = byName();
            break;
        case PetSort::CreatedAt:
            if (a.createdAt != b.createdAt)
                decided = a.createdAt > b.createdAt ? -1 : 1;
            if (decided == 0)
                decided = byName();
            break;
        }
        if (decided != 0)
            return decided < 0;
        // Different pets never compare as equal thanks to the id, so the result does not depend on
        // the order of data.pets().
        return uuidTextLess(a.id, b.id);
    };
}
