/*
 * Reduces a dataset once to flat arrays of numbers and then answers filters from those arrays. The
 * Facts constructor gives pets, clients, services and payment methods a slot in the order met,
 * ranks their labels, and stores slots, day, month and status per visit, with the sums alongside.
 * compute() walks all visits to apply the filter and count statuses, then walks the completed ones
 * in scope to fill the bars and one tally per slot. indexRows turns most of those tallies into
 * sorted rows. Facts is held as const, so compute() keeps its working state in locals and leaves
 * nothing behind for the next call.
 */
#include "domain/statistics/StatisticsIndex.h"

#include "base/text/UuidText.h"
#include "domain/dataset/CRMDataset.h"
#include "domain/lists/ListIndexSupport.h"
#include "domain/pets/SpeciesClass.h"
#include "domain/statistics/StatisticsEngine.h"
#include "domain/tags/TagDefinitionOrder.h"
#include "domain/values/DisplayText.h"

#include <QtCore/QHash>
#include <QtCore/QMap>

#include <algorithm>
#include <array>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// compute() must test for this before it uses a status as an index into knownStatuses, because -1
// converted to an unsigned index would be far out of bounds.
constexpr qint8 indexUnknownStatus = -1;

/** A value that may be missing, as KnownSum adds it. */
struct IndexValue
{
    qint64 value = 0;
    bool known = false;

    // A missing value is stored as 0 with known false; indexAdd looks at known first, so that 0
    // never passes for a recorded zero.
    static IndexValue of(const std::optional<qint64> &value) { return {value.value_or(0), value.has_value()}; }
};

/** KnownSum::add, inlined for the hundred thousand visits of a computation. */
inline void indexAdd(KnownSum &sum, IndexValue value)
{
    // An unknown value changes only its own counter, which later gives the number of completed
    // visits without an amount.
    if (!value.known) {
        ++sum.unknownCount;
        return;
    }
    ++sum.knownCount;
    // After an overflow the known values are still counted, but cents stays at the last total that
    // fitted, and later negative amounts do not clear the flag.
    if (sum.overflow)
        return;
    qint64 total = 0;
    // The addition goes into a local, so a result that does not fit cannot damage the total in
    // sum.cents.
    if (qAddOverflow(sum.cents, value.value, &total))
        sum.overflow = true;
    else
        sum.cents = total;
}

/** A visit's sums, apart from IndexVisit: only completed visits in scope read them. */
struct IndexAmounts
{
    IndexValue amount;
    IndexValue tip;
    IndexValue duration;
};

/** One visit reduced to numbers. */
struct IndexVisit
{
    /** The day number, when dated. */
    qint32 day = 0;
    /** year × 12 + month − 1, when dated. */
    qint32 month = 0;
    // The four numbers from here on are slots, that is positions in the line vectors of Facts; pet
    // is also the position in petSpecies.
    qint32 pet = 0;
    qint32 client = 0;
    qint32 service = 0;
    qint32 payment = 0;
    qint8 status = indexUnknownStatus;
    SpeciesClass species = SpeciesClass::Other;
    bool dated = false;
    bool hasPayment = false;
};

/** The fixed part of a breakdown's line. */
struct IndexLine
{
    QString id;
    QString label;
    /** The label's place in German order among the breakdown's labels. */
    int rank = 0;
    /** The place by rank, then by id: the breakdown's order among lines of equal figures. */
    int order = 0;
};

/** Numbers the lines by rank, then id, so that a sort by figures compares two ints after them. */
void indexOrder(std::vector<IndexLine> &lines)
{
    // Pairs of rank and slot are sorted instead of the lines, because visits refer to lines by
    // position. With ranks 1, 0, 1 the pairs sort to (0,1), (1,0), (1,2), so slot 1 gets place 0,
    // and slots 0 and 2 share out places 1 and 2 by id.
    std::vector<std::pair<int, qint32>> byRank;
    byRank.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        byRank.emplace_back(lines[i].rank, qint32(i));
    std::sort(byRank.begin(), byRank.end());
    // Equal labels share a rank and go by id.
    for (auto group = byRank.begin(); group != byRank.end();) {
        const auto end = std::find_if(group, byRank.end(), [rank = group->first](const std::pair<int, qint32> &line) {
            return line.first != rank;
        });
        // A group of one needs no comparison of ids, so the strings are touched only where labels
        // are equal.
        if (end - group > 1) {
            std::sort(group, end, [&lines](const std::pair<int, qint32> &a, const std::pair<int, qint32> &b) {
                return lines[std::size_t(a.second)].id < lines[std::size_t(b.second)].id;
            });
        }
        group = end;
    }
    for (std::size_t place = 0; place < byRank.size(); ++place)
        lines[std::size_t(byRank[place].second)].order = int(place);
}

// The running figures of one breakdown line. Whether a visit is completed is not checked here;
// compute() passes only completed visits in scope.
struct IndexTally
{
    qint64 completed = 0;
    KnownSum revenue;
    KnownSum tips;

    void count(const IndexAmounts &visit)
    {
        ++completed;
        indexAdd(revenue, visit.amount);
        indexAdd(tips, visit.tip);
    }
};

/** Lines by key, in the order met; ranked once all are known. */
template <typename Key>
struct IndexLines
{
    QHash<Key, qint32> slots;
    std::vector<IndexLine> lines;

    template <typename Describe>
    qint32 slot(const Key &key, Describe describe)
    {
        // Describe runs only for a new key, exactly once, so it may also append to a vector that
        // runs parallel to the lines, as the pet lines do with petSpecies.
        auto found = slots.constFind(key);
        if (found == slots.cend()) {
            // The size before the push is the position the new line will take, so the slot has to
            // be read before the line is appended.
            found = slots.insert(key, qint32(lines.size()));
            IndexLine line;
            describe(line);
            lines.push_back(std::move(line));
        }
        return *found;
    }

    // Has to run after the last call of slot(): a line added later would keep rank 0 and order 0
    // and sort among the first of equal figures.
    void rank()
    {
        QStringList labels;
        labels.reserve(qsizetype(lines.size()));
        for (const IndexLine &line : lines)
            labels.append(line.label);
        const std::vector<int> ranks = ListIndexing::germanRanks(labels);
        for (std::size_t i = 0; i < lines.size(); ++i)
            lines[i].rank = ranks[i];
        indexOrder(lines);
    }
};

/** The species rows by SpeciesClass: key, label and the key of petsBySpecies. */
struct IndexSpeciesRow
{
    QStringView key;
    QStringView label;
    SpeciesFilter filter;
};
// compute() and the Facts constructor index this table by the number of a SpeciesClass, so the
// rows must stay in the order of that enum.
constexpr std::array<IndexSpeciesRow, speciesClassCount> indexSpeciesRows = {{
    {u"dog", u"Hunde", SpeciesFilter::Dog},
    {u"cat", u"Katzen", SpeciesFilter::Cat},
    {u"other", u"Unbekannt / Sonstige", SpeciesFilter::Other},
}};

/** Older data stores "none" for a visit without a recorded method. */
bool indexHasPayment(const DatasetVisit &visit)
{
    // A recognized method counts, and so does an unrecognized text other than "none", which keeps
    // its own line in the breakdown; a missing method does not.
    return visit.paymentMethod
        && (visit.paymentMethod->isRecognized() || visit.paymentMethod->unrecognizedText() != u"none"_s);
}

QString indexPaymentLabel(const QString &key)
{
    // This key stands both for a missing method and for a stored "none", so both get the label of
    // a missing method.
    if (key == u"none"_s)
        return PaymentMethod::germanLabel(std::nullopt);
    return PaymentMethod::fromRawValue(key).germanLabel();
}

/** The fixed order of the known statuses in the status counts. */
constexpr std::array<VisitStatusValue, 4> indexStatusOrder = {
    VisitStatusValue::NeedsReview, VisitStatusValue::Completed, VisitStatusValue::Cancelled,
    VisitStatusValue::NoShow};

/** Day 0, 1 January 1970, is a Thursday; the remainder takes the dividend's sign. */
qint64 indexMonday(qint64 dayNumber)
{
    // Adding 10 keeps the sum positive for negative days and makes the outer remainder the days
    // since Monday. Day 0 gives 10 % 7 = 3 and so day -3, the Monday before; day 4 gives 14 % 7 =
    // 0 and stays; day -4, a Sunday, gives 6 % 7 = 6 and so day -10.
    return dayNumber - ((dayNumber % 7) + 10) % 7;
}

BucketGranularity indexGranularity(const DayRange &span)
{
    // A count of 31 still gives days, 32 to 186 give weeks, and 187 or more give months.
    const qint64 length = span.dayCount();
    if (length < 32)
        return BucketGranularity::Day;
    if (length < 187)
        return BucketGranularity::Week;
    return BucketGranularity::Month;
}

/** The bars of a span, as StatisticsEngine::buckets makes them, and where a day falls among them. */
class IndexBars
{
public:
    IndexBars(const std::optional<DayRange> &span, BucketGranularity granularity) : m_granularity(granularity)
    {
        // Without a span there are no bars, and place() then finds every index out of bounds and
        // drops the visit.
        if (!span)
            return;
        // The first bar is widened to a whole week or month, so it may begin before the span. If
        // the calendar cannot express that Monday, the span's own first day is kept.
        CalendarDate first = span->start();
        if (granularity == BucketGranularity::Week)
            first = CalendarDate::fromDayNumber(indexMonday(first.dayNumber())).value_or(first);
        else if (granularity == BucketGranularity::Month)
            first = *CalendarDate::fromYearMonthDay(first.year(), first.month(), 1);
        // Both origins belong to the first bar and not to the span's first day; place() measures
        // its index from them.
        m_originDay = first.dayNumber();
        m_originMonth = first.year() * 12 + first.month() - 1;
        CalendarDate start = first;
        // The cap can end the bars before the span does. Completed visits after the last bar then
        // still count in the totals and breakdowns, but in no bar.
        while (start <= span->end() && m_bars.size() < StatisticsEngine::maxBuckets) {
            CalendarDate end = start;
            // Where the sixth day after the start is beyond the calendar, the week shrinks to its
            // first day.
            if (granularity == BucketGranularity::Week)
                end = CalendarDate::fromDayNumber(start.dayNumber() + 6).value_or(start);
            else if (granularity == BucketGranularity::Month)
                end = start.lastOfMonth();
            m_bars.append(StatisticsBucket{start.isoString(), StatisticsEngine::bucketLabel(start, granularity),
                                           DayRange(start, end), {}, 0});
            // Kept in step with m_bars, one end per bar, so that place() compares plain numbers.
            m_ends.push_back(end.dayNumber());
            // The day after the calendar's last one does not exist, so the loop has to stop here
            // before next is dereferenced.
            const auto next = CalendarDate::fromDayNumber(end.dayNumber() + 1);
            if (!next)
                break;
            start = *next;
        }
    }

    // Finds the bar by arithmetic instead of a search. It expects a dated visit, because day and
    // month are 0 otherwise and would be taken for January 1970.
    void place(const IndexVisit &fact, const IndexAmounts &sums)
    {
        qint64 index = 0;
        switch (m_granularity) {
        case BucketGranularity::Day:
            index = fact.day - m_originDay;
            break;
        case BucketGranularity::Week:
            // Integer division rounds toward zero, so a day three before the origin would give -3
            // / 7 = 0 and land in the first bar; hence the explicit -1. With origin 4, day 18
            // gives 14 / 7 = 2, the third bar.
            index = fact.day < m_originDay ? -1 : (fact.day - m_originDay) / 7;
            break;
        case BucketGranularity::Month:
            // Counting months through the years makes this work across a year's end: from November
            // 2023 (24286) to February 2024 (24289) is 3, the fourth bar.
            index = fact.month - m_originMonth;
            break;
        }
        if (index < 0 || index >= m_bars.size())
            return;
        // Only a shortened last week at the calendar's end can miss here.
        if (fact.day > m_ends[std::size_t(index)])
            return;
        StatisticsBucket &bar = m_bars[index];
        ++bar.completed;
        indexAdd(bar.revenue, sums.amount);
    }

    // Moves the bars out, so it has to come after the last place().
    QList<StatisticsBucket> take() { return std::move(m_bars); }

private:
    BucketGranularity m_granularity;
    qint64 m_originDay = 0;
    qint64 m_originMonth = 0;
    QList<StatisticsBucket> m_bars;
    std::vector<qint64> m_ends;
};

/** A line's figures and order, side by side for the sort. */
/** The order of compareFigures, then the line's own order, in fields compared inline. */
struct IndexSortKey
{
    /** 0 for an overflowed sum, which goes first as the largest, or when revenue does not count. */
    qint8 rank = 0;
    // Left at 0 whenever rank is 0, so that such lines are told apart by their completed visits
    // alone.
    qint64 cents = 0;
    qint64 completed = 0;
    qint32 order = 0;
    qint32 slot = 0;

    // Larger sums and counts come first, but the smaller rank and order. Since order is distinct
    // within a sorted breakdown, no two keys tie and the unstable std::sort still gives the same
    // result each time.
    friend bool operator<(const IndexSortKey &a, const IndexSortKey &b)
    {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (a.cents != b.cents)
            return a.cents > b.cents;
        if (a.completed != b.completed)
            return a.completed > b.completed;
        return a.order < b.order;
    }
};

// Rewrites order in place. The slots in it must be valid for both vectors, since tallies and lines
// are read at the same position.
void indexSort(std::vector<qint32> &order, const std::vector<IndexTally> &tallies,
               const std::vector<IndexLine> &lines, bool sortByRevenue)
{
    std::vector<IndexSortKey> keys;
    keys.reserve(order.size());
    for (const qint32 slot : order) {
        const IndexTally &tally = tallies[std::size_t(slot)];
        // A sum of 12000 cents gets rank 1 and cents 12000, and an overflowed one rank 0 and cents
        // 0, which puts it ahead. When sortByRevenue is false, all lines get rank 0 and the
        // completed count decides.
        const bool byCents = sortByRevenue && !tally.revenue.overflow;
        keys.push_back({qint8(byCents ? 1 : 0), byCents ? tally.revenue.cents : 0, tally.completed,
                        lines[std::size_t(slot)].order, slot});
    }
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 0; i < keys.size(); ++i)
        order[i] = keys[i].slot;
}

/** The lines with a completed visit, best first. */
QList<StatisticsRow> indexRows(const std::vector<IndexTally> &tallies, const std::vector<IndexLine> &lines,
                               bool sortByRevenue)
{
    // Facts has a line for every key met in any visit, so under a filter many tallies can be
    // empty; those are left out before the sort.
    std::vector<qint32> order;
    for (std::size_t slot = 0; slot < tallies.size(); ++slot) {
        if (tallies[slot].completed > 0)
            order.push_back(qint32(slot));
    }
    indexSort(order, tallies, lines, sortByRevenue);
    QList<StatisticsRow> rows;
    rows.reserve(qsizetype(order.size()));
    for (const qint32 slot : order) {
        const IndexTally &tally = tallies[std::size_t(slot)];
        const IndexLine &line = lines[std::size_t(slot)];
        rows.append(StatisticsRow{line.id, line.label, tally.completed, tally.revenue, tally.tips});
    }
    return rows;
}

} // namespace

// All that compute() reads. The vectors belong together by position: visits with amounts, pets
// with petSpecies, and the slots in a visit with the lines they point to.
struct StatisticsIndex::Facts
{
    // Kept because compute() reads the raw text of an unknown status from the visit at the same
    // position, which IndexVisit does not hold.
    CRMDataset data;
    /** In the dataset's order, as the sums add up. */
    std::vector<IndexVisit> visits;
    std::vector<IndexAmounts> amounts;
    std::vector<IndexLine> pets;
    std::vector<SpeciesClass> petSpecies;
    std::vector<IndexLine> clients;
    std::vector<IndexLine> services;
    std::vector<IndexLine> payments;
    std::array<IndexLine, speciesClassCount> species;
    /** The tag groups in definition order, and each visit's distinct groups. */
    std::vector<IndexLine> groups;
    // The groups of all visits one after another, cut up by groupsBegin. Three visits with the
    // groups {0, 2}, none and {1} give 0, 2, 1 here and 0, 2, 2, 3 there.
    std::vector<qint32> groupSlots;
    /** Per visit where its groups begin in groupSlots; one more entry for the end. */
    std::vector<qint32> groupsBegin;
    /** Per client with visits: the day and species of its first completed dated visit. */
    std::vector<std::pair<qint32, SpeciesClass>> firstVisits;
    // Counted over all pets of the dataset, with or without visits, so no filter changes it.
    qint64 petsWithUnknownSpecies = 0;

    explicit Facts(const CRMDataset &dataset);
    void indexGroups(const std::vector<QUuid> &petIDs, const std::vector<QUuid> &clientIDs);
};

StatisticsIndex::Facts::Facts(const CRMDataset &dataset) : data(dataset)
{
    IndexLines<QUuid> petLines;
    IndexLines<QUuid> clientLines;
    IndexLines<QString> serviceLines;
    IndexLines<QString> paymentLines;
    // Remembers the slot for each text as written, so that serviceKey runs once per distinct text.
    // Different texts with the same key still end in one line.
    QHash<QString, qint32> serviceOfText;
    const QString noText;

    visits.reserve(std::size_t(data.visits().size()));
    amounts.reserve(std::size_t(data.visits().size()));
    for (const DatasetVisit &visit : data.visits()) {
        IndexVisit fact;
        // A pet that the dataset does not contain still gets a line, with an unnamed label and the
        // class Other, so its visits are not lost from the sums.
        fact.pet = petLines.slot(visit.petID, [&](IndexLine &line) {
            const auto pet = data.petsByID().constFind(visit.petID);
            const bool known = pet != data.petsByID().cend();
            // Appended in the same step as the pet's line, which keeps petSpecies parallel to
            // pets.
            petSpecies.push_back(known ? speciesClass(pet->species) : SpeciesClass::Other);
            line.id = uuidUpperText(visit.petID);
            if (!known) {
                line.label = DisplayText::unnamed() + DisplayText::separator;
                return;
            }
            const auto owner = data.clientsByID().constFind(pet->clientID);
            line.label = pet->displayName() + DisplayText::separator
                + DisplayText::clientName(owner == data.clientsByID().cend() ? QString() : owner->displayName);
        });
        // Can be read only after slot() has returned, because a new pet's species is added in
        // there.
        fact.species = petSpecies[std::size_t(fact.pet)];
        fact.client = clientLines.slot(visit.clientID, [&](IndexLine &line) {
            const auto client = data.clientsByID().constFind(visit.clientID);
            line.id = uuidUpperText(visit.clientID);
            line.label = client == data.clientsByID().cend() ? DisplayText::unnamed()
                                                             : DisplayText::clientName(client->displayName);
        });
        // A missing text is looked up as the empty one, so both share an entry in serviceOfText.
        const QString &text = visit.serviceText ? *visit.serviceText : noText;
        auto service = serviceOfText.constFind(text);
        if (service == serviceOfText.cend()) {
            const QString key = StatisticsEngine::serviceKey(visit.serviceText);
            service = serviceOfText.insert(text, serviceLines.slot(key, [&](IndexLine &line) {
                line.id = key;
                line.label = key.isEmpty() ? u"Keine Leistung eingetragen"_s : key;
            }));
        }
        fact.service = *service;
        fact.hasPayment = indexHasPayment(visit);
        const QString paymentKey = fact.hasPayment ? visit.paymentMethod->rawValue() : u"none"_s;
        fact.payment = paymentLines.slot(paymentKey, [&](IndexLine &line) {
            line.id = paymentKey;
            line.label = indexPaymentLabel(paymentKey);
        });
        // For an unknown status the field keeps indexUnknownStatus from its initializer.
        if (const std::optional<VisitStatusValue> status = visit.status.known())
            fact.status = qint8(*status);
        amounts.push_back({IndexValue::of(visit.amountCents), IndexValue::of(visit.tipCents),
                           IndexValue::of(visit.durationMinutes)});
        // Day and month stay 0 for an undated visit, and 0 is also a real day, so readers have to
        // check dated first.
        fact.dated = visit.date.has_value();
        if (visit.date) {
            fact.day = qint32(visit.date->dayNumber());
            fact.month = qint32(visit.date->year() * 12 + visit.date->month() - 1);
        }
        visits.push_back(fact);
    }
    for (auto *lines : {&petLines, &clientLines})
        lines->rank();
    serviceLines.rank();
    paymentLines.rank();
    // Turns the hash around into a vector of keys by slot. Every position is filled, since slots
    // run from 0 without gaps and each key has its own.
    const auto keysBySlot = [](const IndexLines<QUuid> &lines) {
        std::vector<QUuid> keys(lines.lines.size());
        for (auto slot = lines.slots.cbegin(); slot != lines.slots.cend(); ++slot)
            keys[std::size_t(*slot)] = slot.key();
        return keys;
    };
    // Must come before the lines are moved out below, because keysBySlot sizes its result by them.
    const std::vector<QUuid> petIDs = keysBySlot(petLines);
    const std::vector<QUuid> clientIDs = keysBySlot(clientLines);
    pets = std::move(petLines.lines);
    clients = std::move(clientLines.lines);
    services = std::move(serviceLines.lines);
    payments = std::move(paymentLines.lines);

    QStringList speciesLabels;
    for (const IndexSpeciesRow &row : indexSpeciesRows)
        speciesLabels.append(row.label.toString());
    const std::vector<int> speciesRanks = ListIndexing::germanRanks(speciesLabels);
    for (std::size_t i = 0; i < indexSpeciesRows.size(); ++i)
        species[i] = {indexSpeciesRows[i].key.toString(), speciesLabels[qsizetype(i)], speciesRanks[i], 0};
    // indexOrder takes a vector, hence the copy there and back; it sets only the order, so the
    // positions still match SpeciesClass.
    std::vector<IndexLine> speciesOrder(species.cbegin(), species.cend());
    indexOrder(speciesOrder);
    std::copy(speciesOrder.cbegin(), speciesOrder.cend(), species.begin());

    for (const DatasetVisitGroup &clientVisits : data.visitsByClient()) {
        const DatasetVisit *first = nullptr;
        for (const DatasetVisit &visit : clientVisits) {
            if (visit.status != VisitStatusValue::Completed || !visit.date)
                continue;
            // On the same date the smaller id wins, so the result does not depend on the order in
            // which the visits come.
            if (!first || *visit.date < *first->date
                || (*visit.date == *first->date && uuidTextLess(visit.id, first->id)))
                first = &visit;
        }
        if (!first)
            continue;
        // The species is that of the pet in this first visit, even if the client later came with
        // another kind of animal.
        const auto pet = data.petsByID().constFind(first->petID);
        firstVisits.emplace_back(qint32(first->date->dayNumber()),
                                 pet == data.petsByID().cend() ? SpeciesClass::Other : speciesClass(pet->species));
    }
    for (const DatasetPet &pet : data.pets()) {
        if (speciesClass(pet.species) == SpeciesClass::Other)
            ++petsWithUnknownSpecies;
    }
    // Comes last because it reads the finished visits with their pet and client slots.
    indexGroups(petIDs, clientIDs);
}

void StatisticsIndex::Facts::indexGroups(const std::vector<QUuid> &petIDs,
                                          const std::vector<QUuid> &clientIDs)
{
    const TagIndex &tags = data.tags();
    QList<TagDefinitionRecord> definitions;
    for (const TagDefinitionRecord &definition : tags.definitions()) {
        if (definition.kind == TagKindValue::Group)
            definitions.append(definition);
    }
    // Filled before the early return, so that without any tag group each visit still has a valid,
    // empty range.
    groupsBegin.assign(visits.size() + 1, 0);
    if (definitions.isEmpty())
        return;
    // Sorted before slots are given out, because compute() lists the groups by slot and does not
    // sort them again.
    definitions = TagDefinitionOrder::sorted(std::move(definitions));
    QHash<QUuid, qint32> slotOf;
    for (const TagDefinitionRecord &group : std::as_const(definitions)) {
        slotOf.insert(group.id, qint32(groups.size()));
        groups.push_back({uuidUpperText(group.id),
                          group.displayName() + (group.isArchived ? u" (archiviert)"_s : QString()), 0, 0});
    }
    const auto groupsOf = [&](const SectionOwner &owner, std::vector<qint32> &into) {
        const auto applied = tags.byOwner().constFind(owner);
        if (applied == tags.byOwner().cend())
            return;
        for (const AppliedTag &tag : *applied) {
            // slotOf holds only tags of the group kind, so other tags on the owner drop out here.
            if (const auto slot = slotOf.constFind(tag.definition.id); slot != slotOf.cend())
                into.push_back(*slot);
        }
    };
    // A pet's and a client's groups are looked up once per line, not once per visit.
    const auto groupsOfLines = [&](const std::vector<QUuid> &ids, bool pets) {
        std::vector<std::vector<qint32>> of(ids.size());
        for (std::size_t slot = 0; slot < ids.size(); ++slot)
            groupsOf(pets ? SectionOwner::pet(ids[slot]) : SectionOwner::client(ids[slot]), of[slot]);
        return of;
    };
    const std::vector<std::vector<qint32>> petGroups = groupsOfLines(petIDs, true);
    const std::vector<std::vector<qint32>> clientGroups = groupsOfLines(clientIDs, false);
    // A visit counts in the groups of its own card, its pet and its client, each group once.
    std::vector<qint32> found;
    for (std::size_t i = 0; i < visits.size(); ++i) {
        // The same position means the same visit, because the constructor filled visits in the
        // order of data.visits().
        const DatasetVisit &visit = data.visits()[qsizetype(i)];
        found.clear();
        groupsOf(SectionOwner::visit(visit.id), found);
        const std::vector<qint32> &ofPet = petGroups[std::size_t(visits[i].pet)];
        const std::vector<qint32> &ofClient = clientGroups[std::size_t(visits[i].client)];
        found.insert(found.end(), ofPet.cbegin(), ofPet.cend());
        found.insert(found.end(), ofClient.cbegin(), ofClient.cend());
        // std::unique removes only neighbouring repeats, so the sort has to come first. A card
        // with {2}, a pet with {0, 2} and a client with {0} give 0, 0, 2, 2 and then 0, 2.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        groupsBegin[i] = qint32(groupSlots.size());
        groupSlots.insert(groupSlots.end(), found.begin(), found.end());
    }
    // Closes the range of the last visit, so that reading entry i + 1 is valid for each visit.
    groupsBegin[visits.size()] = qint32(groupSlots.size());
}

// Goes through an empty dataset so that m_facts points to something and compute() needs no null
// check.
StatisticsIndex::StatisticsIndex() : StatisticsIndex(CRMDataset::empty()) {}

StatisticsIndex::StatisticsIndex(const CRMDataset &data) : m_facts(std::make_shared<const Facts>(data)) {}

StatisticsResult StatisticsIndex::compute(const StatisticsFilter &filter, CalendarDate today) const
{
    const Facts &facts = *m_facts;
    const DatasetVisits &sources = facts.data.visits();
    StatisticsResult result;
    const std::optional<DayRange> range = filter.period.range(today);
    result.range = range;
    // Stays empty when the period has no range; the date test below is then skipped and undated
    // visits are in scope.
    const std::optional<ListIndexing::DaySpan> days = ListIndexing::DaySpan::of(range);
    // Matching each species once up front leaves a single array lookup per visit.
    std::array<bool, speciesClassCount> speciesPass{};
    for (int species = 0; species < speciesClassCount; ++species)
        speciesPass[std::size_t(species)] = speciesClassMatches(filter.species, SpeciesClass(species));

    std::vector<qint32> completed;
    qint64 undatedInScope = 0;
    qint64 withoutPayment = 0;
    std::array<qint64, 4> knownStatuses{};
    // Unknown raw texts in plain text order, each with the status of its first visit.
    QMap<QString, StatusCount> unknownStatuses;
    // Taken from completed dated visits only; they supply the span of the bars when the period has
    // no range.
    std::optional<qint32> earliest;
    std::optional<qint32> latest;
    for (std::size_t i = 0; i < facts.visits.size(); ++i) {
        const IndexVisit &fact = facts.visits[i];
        if (!speciesPass[std::size_t(fact.species)])
            continue;
        if (days) {
            // An undated visit cannot be matched to a range, so it is only counted as excluded.
            // The species test comes first, so visits of filtered-out species are not counted
            // here.
            if (!fact.dated) {
                ++result.excludedUndated;
                continue;
            }
            if (!days->contains(fact.day))
                continue;
        }
        ++result.visitsInScope;
        if (!fact.dated)
            ++undatedInScope;

        // Handled before the status is used as an index. Such visits count in the scope and under
        // their raw text, but add nothing to the sums.
        if (fact.status == indexUnknownStatus) {
            const DatasetVisit &visit = sources[qsizetype(i)];
            ++result.unknownStatus;
            auto tally = unknownStatuses.find(visit.status.rawValue());
            if (tally == unknownStatuses.end())
                tally = unknownStatuses.insert(visit.status.rawValue(), StatusCount{visit.status, 0});
            ++tally->count;
            continue;
        }
        ++knownStatuses[std::size_t(fact.status)];
        switch (VisitStatusValue(fact.status)) {
        case VisitStatusValue::Cancelled:
            ++result.cancelled;
            break;
        case VisitStatusValue::NoShow:
            ++result.noShow;
            break;
        case VisitStatusValue::NeedsReview:
            ++result.needsReview;
            break;
        case VisitStatusValue::Completed:
            ++result.completed;
            const IndexAmounts &sums = facts.amounts[i];
            indexAdd(result.revenue, sums.amount);
            indexAdd(result.tips, sums.tip);
            indexAdd(result.duration, sums.duration);
            if (!fact.dated)
                ++result.undatedCompletedIncluded;
            if (!fact.hasPayment)
                ++withoutPayment;
            if (fact.dated) {
                earliest = earliest ? std::min(*earliest, fact.day) : fact.day;
                latest = latest ? std::max(*latest, fact.day) : fact.day;
            }
            completed.push_back(qint32(i));
            break;
        }
    }

    // Known statuses come in the fixed order and only when they occur; the unknown ones follow, in
    // the map's key order.
    for (const VisitStatusValue status : indexStatusOrder) {
        if (const qint64 count = knownStatuses[std::size_t(status)]; count > 0)
            result.statusCounts.append(StatusCount{status, count});
    }
    for (const StatusCount &unknown : std::as_const(unknownStatuses))
        result.statusCounts.append(unknown);

    // firstVisits was built over the whole dataset, so a client first seen in January is not
    // counted for February, even with visits in both months. Without a range the figure keeps its
    // initial value.
    if (days) {
        for (const auto &[day, species] : facts.firstVisits) {
            if (days->contains(day) && speciesPass[std::size_t(species)])
                ++result.firstVisitsInDataset;
        }
    }

    // Without a range the bars run from the earliest to the latest completed visit; latest is set
    // whenever earliest is. If neither exists, there is no span and no bar.
    std::optional<DayRange> span = range;
    if (!span && earliest)
        span = DayRange(*CalendarDate::fromDayNumber(*earliest), *CalendarDate::fromDayNumber(*latest));
    result.granularity = span ? indexGranularity(*span) : BucketGranularity::Month;
    IndexBars bars(span, result.granularity);
    StatisticsBucket undated{u"undated"_s, u"Ohne Datum"_s, std::nullopt, {}, 0};

    // The breakdowns in one pass over the completed visits.
    std::vector<IndexTally> bySpecies(speciesClassCount);
    std::vector<IndexTally> byPayment(facts.payments.size());
    std::vector<IndexTally> byClient(facts.clients.size());
    std::vector<IndexTally> byPet(facts.pets.size());
    std::vector<IndexTally> byService(facts.services.size());
    std::vector<IndexTally> byGroup(facts.groups.size());
    for (const qint32 i : completed) {
        const IndexVisit &fact = facts.visits[std::size_t(i)];
        const IndexAmounts &sums = facts.amounts[std::size_t(i)];
        // With a range no undated visit gets into completed, so the separate undated bar fills
        // only when the period is open.
        if (fact.dated)
            bars.place(fact, sums);
        else if (!range) {
            ++undated.completed;
            indexAdd(undated.revenue, sums.amount);
        }
        byPet[std::size_t(fact.pet)].count(sums);
        bySpecies[std::size_t(fact.species)].count(sums);
        byPayment[std::size_t(fact.payment)].count(sums);
        byClient[std::size_t(fact.client)].count(sums);
        byService[std::size_t(fact.service)].count(sums);
        if (!facts.groups.empty()) {
            for (qint32 g = facts.groupsBegin[std::size_t(i)]; g < facts.groupsBegin[std::size_t(i) + 1]; ++g)
                byGroup[std::size_t(facts.groupSlots[std::size_t(g)])].count(sums);
        }
    }
    // The undated bar goes after the dated ones and appears only if a completed visit fell into
    // it.
    result.buckets = bars.take();
    if (undated.completed > 0)
        result.buckets.append(std::move(undated));

    // Counts each pet with a completed visit in scope once, however many visits it had; species
    // without such a pet add no entry.
    for (std::size_t pet = 0; pet < byPet.size(); ++pet) {
        if (byPet[pet].completed == 0)
            continue;
        ++result.pets;
        ++result.petsBySpecies[indexSpeciesRows[std::size_t(facts.petSpecies[pet])].filter];
    }
    result.clients = qint64(std::count_if(byClient.cbegin(), byClient.cend(),
                                          [](const IndexTally &tally) { return tally.completed > 0; }));
    const std::vector<IndexLine> speciesLines(facts.species.cbegin(), facts.species.cend());
    // Species are sorted by completed visits, while the four breakdowns below go by revenue.
    result.bySpecies = indexRows(bySpecies, speciesLines, false);
    result.byPayment = indexRows(byPayment, facts.payments, true);
    result.byClient = indexRows(byClient, facts.clients, true);
    result.byPet = indexRows(byPet, facts.pets, true);
    result.byService = indexRows(byService, facts.services, true);
    // Walked by slot, which keeps the definition order. A visit with two groups counts fully in
    // both, so these rows can add up to more than the total revenue.
    for (std::size_t group = 0; group < byGroup.size(); ++group) {
        const IndexTally &tally = byGroup[group];
        if (tally.completed > 0)
            result.byGroup.append(StatisticsRow{facts.groups[group].id, facts.groups[group].label,
                                                tally.completed, tally.revenue, tally.tips});
    }

    // With a range the undated visits were skipped and counted as excluded; without one they are
    // in scope and were counted there. Both numbers cover visits of any status.
    result.quality.visitsWithoutDate = range ? result.excludedUndated : undatedInScope;
    result.quality.completedWithoutAmount = result.revenue.unknownCount;
    result.quality.completedWithoutPayment = withoutPayment;
    result.quality.petsWithUnknownSpecies = facts.petsWithUnknownSpecies;
    result.quality.needsReview = result.needsReview;
    result.quality.unknownStatus = result.unknownStatus;

    // The previous period can lie outside the filter's range, so the completed list does not
    // suffice and each side goes over all visits again. The species filter still applies, and
    // undated visits count on neither side.
    if (const auto comparison = filter.period.comparison(today)) {
        const auto completedSum = [&](const DayRange &within) {
            const ListIndexing::DaySpan inside = *ListIndexing::DaySpan::of(within);
            KnownSum sum;
            qint64 count = 0;
            for (std::size_t i = 0; i < facts.visits.size(); ++i) {
                const IndexVisit &fact = facts.visits[i];
                if (fact.status != qint8(VisitStatusValue::Completed) || !fact.dated || !inside.contains(fact.day)
                    || !speciesPass[std::size_t(fact.species)])
                    continue;
                ++count;
                indexAdd(sum, facts.amounts[i].amount);
            }
            return std::pair{sum, count};
        };
        const auto [currentRevenue, currentCompleted] = completedSum(comparison->current);
        const auto [previousRevenue, previousCompleted] = completedSum(comparison->previous);
        result.comparison = StatisticsComparison{comparison->label, comparison->previous, currentRevenue,
                                                 previousRevenue, currentCompleted, previousCompleted};
    }
    return result;
}
