/*
 * Filters the dataset's visits, turns the ones that pass into row models, and orders those rows.
 * In the main query a visit meets the period test last, so an undated visit is counted only when
 * nothing else excluded it. The rows join the visit with its pet, client and tags, and go out
 * newest first. Sorting for the table rearranges positions over rows that already exist and falls
 * back to the same newest-first order when its keys tie. A separate path picks the few newest
 * dated visits without sorting the whole dataset.
 */
#include "domain/lists/ListQuery.h"

#include "base/text/UnicodeText.h"
#include "domain/statistics/StatisticsEngine.h"
#include "domain/values/DisplayText.h"
#include "domain/values/SearchNormalizer.h"
#include "domain/visits/VisitOrder.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Needs only operator<: 3 against 5 gives -1, 5 against 3 gives 1, and two values of which neither
// is less give 0.
template <typename T>
int compareValues(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

ListResult<VisitRowModel> ListQuery::visits(const CRMDataset &data, const ListFilter &filter,
                                            CalendarDate today)
{
    // Empty both when no period limits the list and when only undated visits are wanted; in the
    // second case the undatedOnly branch at the end of the loop decides alone.
    const std::optional<DayRange> range =
        filter.undatedOnly ? std::nullopt : filter.period.range(today);
    // Narrowed before isEmpty() is asked below, so a tag filter that has nothing left after this
    // step restricts nothing.
    const TagFilter tags = filter.tags.knownOnly(data.tags().definitions());
    const QStringList words = SearchNormalizer::queryWords(filter.query);

    QList<VisitRowModel> rows;
    // Grows only while a period is set; otherwise it stays 0.
    int undatedCount = 0;
    for (const DatasetVisit &visit : data.visits()) {
        const auto petIt = data.petsByID().constFind(visit.petID);
        // A visit whose pet is not in the dataset is not dropped here: the pointer stays null, and
        // the tests below use species Unknown and the placeholder name.
        const DatasetPet *pet = petIt != data.petsByID().cend() ? &*petIt : nullptr;
        if (!speciesMatches(filter.species, pet ? pet->species : PetSpecies(PetSpeciesValue::Unknown)))
            continue;
        if (filter.clientID && visit.clientID != *filter.clientID)
            continue;
        if (filter.petID && visit.petID != *filter.petID)
            continue;
        if (!filter.statuses.isEmpty() && !filter.statuses.contains(visit.status.rawValue()))
            continue;
        // A visit without a payment method is filed under the key "none", so a filter holding only
        // "none" keeps just those visits.
        if (!filter.payments.isEmpty()
            && !filter.payments.contains(visit.paymentMethod ? visit.paymentMethod->rawValue() : u"none"_s))
            continue;
        // Three states: unset lets every visit through, true wants an amount, false wants none. An
        // amount of 0 cents counts as known, because only its presence is asked.
        if (filter.amountKnown && visit.amountCents.has_value() != *filter.amountKnown)
            continue;
        // Compares derived keys and not the texts, so filter.serviceKey must come from the same
        // StatisticsEngine function.
        if (filter.serviceKey && StatisticsEngine::serviceKey(visit.serviceText) != *filter.serviceKey)
            continue;
        // The names are searched as visitRow() shows them, placeholders included, so a query sees
        // the same pet and owner names as the reader of the list.
        if (!words.isEmpty()) {
            const auto client = data.clientsByID().constFind(visit.clientID);
            const QStringList fields{
                pet ? pet->displayName() : DisplayText::unnamed(),
                pet ? pet->breed.value_or(QString()) : QString(),
                DisplayText::clientName(client != data.clientsByID().cend() ? client->displayName
                                                                            : QString()),
                visit.serviceText.value_or(QString()),
            };
            if (!SearchNormalizer::matches(words, SearchNormalizer::prepare(fields)))
                continue;
        }
        if (!tags.isEmpty()) {
            // Stays empty unless the filter asks for inheritance, and then only the visit's own
            // tags can match. It is a local set, so uniting the client's flags into it leaves the
            // tag index unchanged.
            QSet<QUuid> inherited;
            if (filter.includeInheritedFlags) {
                inherited = data.tags().flagIDs(SectionOwner::pet(visit.petID));
                inherited.unite(data.tags().flagIDs(SectionOwner::client(visit.clientID)));
            }
            if (!tags.matches(data.tags().definitionIDs(SectionOwner::visit(visit.id)), inherited))
                continue;
        }
        if (filter.undatedOnly) {
            if (visit.date)
                continue;
        } else if (range) {
            if (!visit.date) {
                ++undatedCount;
                continue;
            }
            // Both ends belong to the period: for 1 to 31 March, a visit on 31 March passes and
            // one on 1 April does not.
            if (*visit.date < range->start() || range->end() < *visit.date)
                continue;
        }
        rows.append(visitRow(visit, data));
    }
    // Stable, so visits that the order cannot tell apart stay in dataset order;
    // newestDatedVisits() keeps the same rule.
    std::stable_sort(rows.begin(), rows.end(), visitNewestFirst);
    return {RowList<VisitRowModel>(std::move(rows)), undatedCount};
}

// Joins by hash lookup and copies the values into the row. A missing pet gives the placeholder
// name and species Unknown and leaves petBreed untouched; a missing client hands an empty name to
// DisplayText::clientName, which chooses the text shown.
VisitRowModel ListQuery::visitRow(const DatasetVisit &visit, const CRMDataset &data)
{
    VisitRowModel row;
    row.id = visit.id;
    row.date = visit.date;
    row.petID = visit.petID;
    row.clientID = visit.clientID;
    row.serviceText = visit.serviceText;
    row.amountCents = visit.amountCents;
    row.tipCents = visit.tipCents;
    row.paymentMethod = visit.paymentMethod;
    row.status = visit.status;
    row.createdAt = visit.createdAt;
    const auto pet = data.petsByID().constFind(visit.petID);
    if (pet != data.petsByID().cend()) {
        row.petName = pet->displayName();
        row.species = pet->species;
        row.petBreed = pet->breed;
    } else {
        row.petName = DisplayText::unnamed();
        row.species = PetSpeciesValue::Unknown;
    }
    const auto client = data.clientsByID().constFind(visit.clientID);
    row.ownerName =
        DisplayText::clientName(client != data.clientsByID().cend() ? client->displayName : QString());
    row.tags = data.tags().byOwner().value(SectionOwner::visit(visit.id));
    // Filled for every row, whatever the filter says about inherited flags; that setting affects
    // only which visits pass.
    row.inheritedFlags =
        data.tags()
            .cardTags(SectionOwner::visit(visit.id),
                      {SectionOwner::pet(visit.petID), SectionOwner::client(visit.clientID)})
            .inheritedFlags;
    return row;
}

// Uses the same VisitOrder rule for rows that newestDatedVisits() applies to the visits
// themselves, so both paths agree on the order.
bool ListQuery::visitNewestFirst(const VisitRowModel &a, const VisitRowModel &b)
{
    return VisitOrder::comesBefore(a, b);
}

// Keeps a short sorted list while walking the visits once. With a count of 2 and visits of 3, 5
// and 4 May, the list goes from 3 to 5, 3, then briefly to 5, 4, 3, and the last one drops out.
// Rows are built only for the visits left at the end.
QList<VisitRowModel> ListQuery::newestDatedVisits(const CRMDataset &data, qsizetype count)
{
    // Sorted, at most `count` long; an equal visit goes behind the kept ones, as a stable sort keeps it.
    QList<const DatasetVisit *> kept;
    // One place more than the result needs, because a visit is inserted before the surplus one is
    // removed.
    kept.reserve(count + 1);
    for (const DatasetVisit &visit : data.visits()) {
        // The count test also protects kept.last() below: with a count of 0 the empty list would
        // already be "full" and have no last element.
        if (!visit.date || count < 1)
            continue;
        // Once the list is full, a visit that does not come before the last kept one cannot get
        // in. On a tie the earlier visit in the dataset stays.
        if (kept.size() == count && !VisitOrder::comesBefore(visit, *kept.last()))
            continue;
        const auto at = std::upper_bound(kept.begin(), kept.end(), &visit,
                                         [](const DatasetVisit *a, const DatasetVisit *b) {
                                             return VisitOrder::comesBefore(*a, *b);
                                         });
        kept.insert(at, &visit);
        if (kept.size() > count)
            kept.removeLast();
    }
    QList<VisitRowModel> rows;
    rows.reserve(kept.size());
    for (const DatasetVisit *visit : std::as_const(kept))
        rows.append(visitRow(*visit, data));
    return rows;
}

// A negative result puts a first in ascending order, and 0 means that the column cannot decide.
int ListQuery::compareVisitColumn(const VisitRowModel &a, const VisitRowModel &b, VisitColumn column)
{
    switch (column) {
    case VisitColumn::Date:
        return compareValues(a.dateOrder(), b.dateOrder());
    case VisitColumn::Pet:
        return UnicodeText::germanNumericCompare(a.petName, b.petName);
    case VisitColumn::Owner:
        return UnicodeText::germanNumericCompare(a.ownerName, b.ownerName);
    case VisitColumn::Service:
        return UnicodeText::germanNumericCompare(a.serviceKey(), b.serviceKey());
    case VisitColumn::Amount:
        return compareValues(a.amountOrder(), b.amountOrder());
    case VisitColumn::Tip:
        return compareValues(a.tipOrder(), b.tipOrder());
    case VisitColumn::Payment:
        return UnicodeText::germanNumericCompare(a.paymentKey(), b.paymentKey());
    case VisitColumn::Status:
        return UnicodeText::germanNumericCompare(a.statusKey(), b.statusKey());
    case VisitColumn::Markers:
        return UnicodeText::germanNumericCompare(a.markerKey(), b.markerKey());
    }
    // Reached only if column holds none of the values above; the tie passes the decision to the
    // next key.
    return 0;
}

// The first key that tells the rows apart decides, and later keys are not read. Without keys, or
// when all of them tie, the newest visit goes first, even if the keys were descending.
bool ListQuery::visitTableOrder(const VisitRowModel &a, const VisitRowModel &b,
                                const QList<VisitColumnSort> &keys)
{
    for (const VisitColumnSort &key : keys) {
        // Descending asks the same question with the rows swapped.
        const int decided = key.ascending ? compareVisitColumn(a, b, key.column)
                                          : compareVisitColumn(b, a, key.column);
        if (decided != 0)
            return decided < 0;
    }
    return visitNewestFirst(a, b);
}

RowList<VisitRowModel> ListQuery::sortedForTable(const RowList<VisitRowModel> &rows,
                                                 const QList<VisitColumnSort> &keys)
{
    // Must come before base() is dereferenced, since a default-made list is empty and has a null
    // base.
    if (rows.isEmpty())
        return rows;
    QList<int> positions = rows.positions();
    const RowSource<VisitRowModel> &base = *rows.base();
    // Only the integers move; the rows stay where they are. Comparing does read them, so a lazy
    // source makes each row the first time the sort touches it.
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        return visitTableOrder(base.row(a), base.row(b), keys);
    });
    return rows.picking(std::move(positions));
}
