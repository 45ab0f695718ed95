/*
 * Turns visits into time bars, breakdown rows, tag group rows and period sums. The public
 * functions that take a visit list mostly wrap it as pointers and pass these to helpers in the
 * unnamed namespace, while compute() hands its work to a StatisticsIndex built for that call. Bars
 * are found by arithmetic on day numbers and rows by hash key, so placing a visit needs no search
 * through them. Group rows also need pet slots numbered from the same visits in the same order.
 */
#include "domain/statistics/StatisticsEngine.h"

#include "domain/statistics/StatisticsIndex.h"

#include "base/text/UnicodeText.h"
#include "base/text/UuidText.h"
#include "domain/dataset/CRMDataset.h"
#include "domain/pets/SpeciesClass.h"
#include "domain/tags/TagDefinitionOrder.h"
#include "domain/values/DisplayText.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using EngineVisits = std::vector<const DatasetVisit *>;

/** A pet missing from the snapshot is of an unknown species. */
SpeciesClass engineSpeciesOfPet(const CRMDataset &data, const QUuid &petID)
{
    const auto pet = data.petsByID().constFind(petID);
    return pet == data.petsByID().cend() ? SpeciesClass::Other : speciesClass(pet->species);
}

bool engineVisitMatches(const CRMDataset &data, SpeciesFilter filter, const DatasetVisit &visit)
{
    // With the All filter the pet is not looked up at all.
    return filter == SpeciesFilter::All || speciesClassMatches(filter, engineSpeciesOfPet(data, visit.petID));
}

/**
 * An id as a hash key. Ids are random, so mixing their two halves spreads them well, at a
 * fraction of what qHash(QUuid) costs on the hundred thousand lookups of a computation.
 */
struct EngineID
{
    // Copies the raw bytes, so the halves depend on the machine's byte order and serve only as
    // keys in memory.
    explicit EngineID(const QUuid &id) { std::memcpy(halves.data(), &id, sizeof halves); }

    std::array<quint64, 2> halves{};

    friend bool operator==(const EngineID &a, const EngineID &b)
    {
        return a.halves[0] == b.halves[0] && a.halves[1] == b.halves[1];
    }
};
// The copy takes as many bytes as halves holds; with another QUuid size it would read past the id
// or leave part of it out.
static_assert(sizeof(QUuid) == sizeof(EngineID::halves));

size_t qHash(const EngineID &id, size_t seed = 0) noexcept
{
    // Swapping the 32-bit words of the second half keeps two equal halves from simply cancelling
    // each other in the XOR.
    quint64 mixed = (id.halves[0] ^ (id.halves[1] << 32 | id.halves[1] >> 32)) * 0x9E3779B97F4A7C15ULL;
    // The low bits of a product depend only on the low bits of its input, so the high bits are
    // folded down into them.
    mixed ^= mixed >> 29;
    return size_t(mixed) ^ seed;
}

/** Day 0, 1 January 1970, is a Thursday; the remainder takes the dividend's sign. */
qint64 engineMondayDayNumber(qint64 dayNumber)
{
    // The remainder lies between -6 and 6, so adding 10 keeps it positive. Day 0 gives 10 % 7 = 3
    // and so Monday, day -3; Sunday, day -4, gives 6 % 7 = 6 and so Monday, day -10.
    return dayNumber - ((dayNumber % 7) + 10) % 7;
}

bool engineContains(const DayRange &range, CalendarDate day)
{
    // Both the first and the last day belong to the range.
    return range.start() <= day && day <= range.end();
}

// The pointers lead into the caller's list and hold only while that list is neither changed nor
// destroyed.
EngineVisits enginePointers(const QList<DatasetVisit> &visits)
{
    EngineVisits pointers;
    pointers.reserve(std::size_t(visits.size()));
    for (const DatasetVisit &visit : visits)
        pointers.push_back(&visit);
    return pointers;
}

// Counts without looking at the status, so callers must pass completed visits. A missing amount or
// tip still raises the visit count and is noted as unknown in its sum.
void engineCount(StatisticsRow &row, const DatasetVisit &visit)
{
    ++row.completed;
    row.revenue.add(visit.amountCents);
    row.tips.add(visit.tipCents);
}

void engineSortRows(QList<StatisticsRow> &rows, bool sortByRevenue)
{
    // Label and id break ties in the figures, which gives rows a fixed order; std::sort by itself
    // doesn't keep equal elements in their input order.
    std::sort(rows.begin(), rows.end(), [sortByRevenue](const StatisticsRow &a, const StatisticsRow &b) {
        if (const int byFigures = StatisticsEngine::compareFigures(a.revenue, a.completed, b.revenue,
                                                                   b.completed, sortByRevenue);
            byFigures != 0)
            return byFigures < 0;
        if (const int byLabel = UnicodeText::germanCompare(a.label, b.label); byLabel != 0)
            return byLabel < 0;
        return a.id < b.id;
    });
}

/** Breakdown rows by key; id and label are made once per key, not per visit. */
template <typename Key>
class EngineRowTally
{
public:
    /** The key's place; `describe` fills in id and label when the key is new. */
    template <typename Describe>
    qsizetype slot(const Key &key, Describe describe)
    {
        auto slot = m_slots.constFind(key);
        if (slot == m_slots.cend()) {
            StatisticsRow row;
            describe(row);
            // The new row's place is the row count before the append, so the insert has to come
            // first.
            slot = m_slots.insert(key, m_rows.size());
            m_rows.append(std::move(row));
        }
        return *slot;
    }

    template <typename Describe>
    void count(const Key &key, const DatasetVisit &visit, Describe describe)
    {
        engineCount(m_rows[slot(key, describe)], visit);
    }

    // The slot must come from slot() of this same tally; it is not checked here.
    void count(qsizetype slot, const DatasetVisit &visit) { engineCount(m_rows[slot], visit); }
    qsizetype size() const { return m_rows.size(); }

    // Ends the tally's use: the rows are reordered and moved out, while m_slots still holds their
    // old places.
    QList<StatisticsRow> sorted(bool sortByRevenue)
    {
        engineSortRows(m_rows, sortByRevenue);
        return std::move(m_rows);
    }

private:
    // Holds places rather than pointers, because appending to m_rows can move the rows in memory.
    QHash<Key, qsizetype> m_slots;
    QList<StatisticsRow> m_rows;
};

/** Where a day falls among the bars: computed from its day number, not searched. */
class EngineBucketGrid
{
public:
    // Builds bars without gaps from the aligned start, so that a bar's index follows from its
    // distance to m_origin. A week span from Wednesday 5 March 2025 starts its first bar on Monday
    // 3 March. Without a span there are no bars, and place() then drops every visit.
    EngineBucketGrid(const std::optional<DayRange> &span, BucketGranularity granularity)
        : m_granularity(granularity)
    {
        if (!span)
            return;
        const CalendarDate first = aligned(span->start());
        m_origin = position(first);
        CalendarDate start = first;
        // The last bar covers its whole week or month and so may reach beyond the span's end.
        while (start <= span->end() && m_buckets.size() < StatisticsEngine::maxBuckets) {
            const CalendarDate end = endOf(start);
            m_buckets.append(StatisticsBucket{start.isoString(), StatisticsEngine::bucketLabel(start, granularity),
                                              DayRange(start, end), {}, 0});
            const auto next = CalendarDate::fromDayNumber(end.dayNumber() + 1);
            // No further bar can start once the calendar has no following day.
            if (!next)
                break;
            start = *next;
        }
    }

    // The visit must have a date, which is read here unchecked. Dates outside the bars are dropped
    // silently.
    void place(const DatasetVisit &visit)
    {
        const qint64 offset = position(*visit.date) - m_origin;
        if (offset < 0)
            return;
        // Week positions are Mondays, so offsets are multiples of 7. With the origin on 3 March
        // 2025, a visit on 12 March belongs to Monday 10 March: offset 7, index 1.
        const qint64 index = m_granularity == BucketGranularity::Week ? offset / 7 : offset;
        // Catches dates after the last bar, including those cut off by maxBuckets.
        if (index >= m_buckets.size())
            return;
        StatisticsBucket &bucket = m_buckets[index];
        // Only a shortened last week at the calendar's end can miss here.
        if (!engineContains(*bucket.range, *visit.date))
            return;
        ++bucket.completed;
        bucket.revenue.add(visit.amountCents);
    }

    // Moves the bars out, so it comes last, after every place().
    QList<StatisticsBucket> take() { return std::move(m_buckets); }

private:
    CalendarDate aligned(CalendarDate day) const
    {
        switch (m_granularity) {
        case BucketGranularity::Day:
            return day;
        case BucketGranularity::Week:
            // Falls back to the day itself when its Monday has no valid date.
            return CalendarDate::fromDayNumber(engineMondayDayNumber(day.dayNumber())).value_or(day);
        case BucketGranularity::Month:
            return *CalendarDate::fromYearMonthDay(day.year(), day.month(), 1);
        }
        return day;
    }

    CalendarDate endOf(CalendarDate start) const
    {
        switch (m_granularity) {
        case BucketGranularity::Day:
            return start;
        case BucketGranularity::Week:
            // When the sixth day after the start has no valid date, the bar covers its first day
            // only.
            return CalendarDate::fromDayNumber(start.dayNumber() + 6).value_or(start);
        case BucketGranularity::Month:
            return start.lastOfMonth();
        }
        return start;
    }

    /** Days for day and week bars (weeks by their Monday), months counted from year 0. */
    qint64 position(CalendarDate day) const
    {
        switch (m_granularity) {
        case BucketGranularity::Day:
            return day.dayNumber();
        case BucketGranularity::Week:
            return engineMondayDayNumber(day.dayNumber());
        case BucketGranularity::Month:
            // Consecutive months differ by 1 across a year's end too: December 2024 is 24299 and
            // January 2025 is 24300.
            return day.year() * 12 + day.month() - 1;
        }
        return 0;
    }

    BucketGranularity m_granularity;
    qint64 m_origin = 0;
    QList<StatisticsBucket> m_buckets;
};

std::optional<DayRange> engineFullSpan(const EngineVisits &visits)
{
    std::optional<CalendarDate> earliest;
    std::optional<CalendarDate> latest;
    for (const DatasetVisit *visit : visits) {
        if (!visit->date)
            continue;
        if (!earliest || *visit->date < *earliest)
            earliest = visit->date;
        if (!latest || *visit->date > *latest)
            latest = visit->date;
    }
    // Both ends are set by the first dated visit, so testing one is enough.
    if (!earliest)
        return std::nullopt;
    return DayRange(*earliest, *latest);
}

// Counts every visit it is given, whatever its status. A dated visit outside the bars doesn't move
// to the undated bar.
QList<StatisticsBucket> engineBuckets(const EngineVisits &visits, const std::optional<DayRange> &span,
                                      BucketGranularity granularity, bool includeUndated)
{
    EngineBucketGrid grid(span, granularity);
    StatisticsBucket undated{u"undated"_s, u"Ohne Datum"_s, std::nullopt, {}, 0};
    for (const DatasetVisit *visit : visits) {
        if (visit->date) {
            grid.place(*visit);
        } else if (includeUndated) {
            ++undated.completed;
            undated.revenue.add(visit->amountCents);
        }
    }
    QList<StatisticsBucket> buckets = grid.take();
    if (undated.completed > 0)
        buckets.append(std::move(undated));
    return buckets;
}

/** Each visit's place among the distinct pets of `visits`, in order of first appearance. */
std::vector<qsizetype> enginePetSlots(const EngineVisits &visits)
{
    QHash<EngineID, qsizetype> slotOf;
    std::vector<qsizetype> slots;
    slots.reserve(visits.size());
    for (const DatasetVisit *visit : visits) {
        auto slot = slotOf.constFind(EngineID(visit->petID));
        // The size is taken before the insert, so numbers run from 0 without gaps: pets A, B, A
        // give 0, 1, 0.
        if (slot == slotOf.cend())
            slot = slotOf.insert(EngineID(visit->petID), slotOf.size());
        slots.push_back(*slot);
    }
    return slots;
}

/**
 * The tag group rows in one pass over the visits. `petSlots` numbers each visit's pet, so that
 * the groups of a pet and its owner are looked up once per pet rather than once per visit.
 */
QList<StatisticsRow> engineGroupRows(const EngineVisits &visits, const TagIndex &tags,
                                     const std::vector<qsizetype> &petSlots)
{
    QList<TagDefinitionRecord> groups;
    for (const TagDefinitionRecord &definition : tags.definitions()) {
        if (definition.kind == TagKindValue::Group)
            groups.append(definition);
    }
    if (groups.isEmpty())
        return {};
    // Sorting comes before numbering: a slot is the place in groups, counted and countedVisit
    // alike, and also sets the order of the finished rows.
    groups = TagDefinitionOrder::sorted(std::move(groups));
    QHash<QUuid, int> slotOf;
    slotOf.reserve(groups.size());
    for (int slot = 0; slot < groups.size(); ++slot)
        slotOf.insert(groups[slot].id, slot);

    using Slots = QVarLengthArray<int, 4>;
    // One hash per owner kind, indexed by the kind's numeric value, which must therefore stay
    // within 0 to 2.
    std::array<QHash<EngineID, Slots>, 3> groupsOf;
    for (auto owner = tags.byOwner().cbegin(); owner != tags.byOwner().cend(); ++owner) {
        Slots found;
        for (const AppliedTag &tag : owner.value()) {
            if (const auto slot = slotOf.constFind(tag.definition.id); slot != slotOf.cend())
                found.append(*slot);
        }
        // Owners without a group tag are left out, so a failed lookup means no groups.
        if (!found.isEmpty())
            groupsOf[std::size_t(owner.key().kind())].insert(EngineID(owner.key().id()), found);
    }
    const auto groupsOfOwner = [&groupsOf](SectionOwner::Kind kind, const QUuid &id, Slots &into) {
        const QHash<EngineID, Slots> &owners = groupsOf[std::size_t(kind)];
        // Saves hashing the id when no owner of this kind carries a group.
        if (owners.isEmpty())
            return;
        if (const auto found = owners.constFind(EngineID(id)); found != owners.cend())
            into.append(found->constData(), found->size());
    };
    QList<StatisticsRow> counted(groups.size());
    // The last visit each group counted: a group on several owners of one visit counts once.
    std::vector<qsizetype> countedVisit(std::size_t(groups.size()), -1);
    // Relies on a different index for each visit. If visit 5 finds a group on both pet and client,
    // the first hit stores 5 and the second is skipped; the starting -1 matches no visit.
    const auto countIn = [&](const Slots &slots, qsizetype index, const DatasetVisit &visit) {
        for (const int slot : slots) {
            if (countedVisit[std::size_t(slot)] == index)
                continue;
            countedVisit[std::size_t(slot)] = index;
            engineCount(counted[slot], visit);
        }
    };

    // The combined groups of a pet and of the client on its first visit in the list.
    struct PetGroups
    {
        // Needed beside slots, which stay empty after the lookup too when neither owner has a
        // group.
        bool made = false;
        QUuid clientID;
        Slots slots;
    };
    std::vector<PetGroups> petGroups;
    Slots visitSlots;
    for (qsizetype index = 0; index < qsizetype(visits.size()); ++index) {
        const DatasetVisit &visit = *visits[std::size_t(index)];
        const auto petSlot = std::size_t(petSlots[std::size_t(index)]);
        // Slots are numbered by first appearance, so the vector grows by one entry with each new
        // pet.
        if (petSlot >= petGroups.size())
            petGroups.resize(petSlot + 1);
        PetGroups &pet = petGroups[petSlot];
        if (!pet.made) {
            pet.made = true;
            pet.clientID = visit.clientID;
            groupsOfOwner(SectionOwner::Kind::Pet, visit.petID, pet.slots);
            groupsOfOwner(SectionOwner::Kind::Client, visit.clientID, pet.slots);
        }
        // The buffer is reused, so the previous visit's groups must be removed first.
        visitSlots.clear();
        groupsOfOwner(SectionOwner::Kind::Visit, visit.id, visitSlots);
        // The cached slots include the groups of another client here, so they are bypassed and
        // both owners are looked up for this visit alone.
        if (pet.clientID != visit.clientID) {
            // A visit kept with an earlier owner of its pet.
            groupsOfOwner(SectionOwner::Kind::Pet, visit.petID, visitSlots);
            groupsOfOwner(SectionOwner::Kind::Client, visit.clientID, visitSlots);
        } else {
            countIn(pet.slots, index, visit);
        }
        countIn(visitSlots, index, visit);
    }

    QList<StatisticsRow> rows;
    for (int slot = 0; slot < groups.size(); ++slot) {
        StatisticsRow &row = counted[slot];
        // Id and label are made only after this test, so groups without a visit cost no text.
        if (row.completed == 0)
            continue;
        const TagDefinitionRecord &group = groups[slot];
        row.id = uuidUpperText(group.id);
        row.label = group.displayName() + (group.isArchived ? u" (archiviert)"_s : QString());
        rows.append(std::move(row));
    }
    return rows;
}

} // namespace

StatisticsResult StatisticsEngine::compute(const CRMDataset &data, const StatisticsFilter &filter,
                                           CalendarDate today)
{
    return StatisticsIndex(data).compute(filter, today);
}

qint64 StatisticsEngine::firstVisits(const CRMDataset &data, const StatisticsFilter &filter,
                                     const std::optional<DayRange> &range)
{
    if (!range)
        return 0;
    qint64 count = 0;
    for (const DatasetVisitGroup &visits : data.visitsByClient()) {
        const DatasetVisit *first = nullptr;
        for (const DatasetVisit &visit : visits) {
            if (visit.status != VisitStatusValue::Completed || !visit.date)
                continue;
            // On equal dates the id decides, so the chosen visit, and with it the species test,
            // doesn't depend on the list order.
            if (!first || *visit.date < *first->date
                || (*visit.date == *first->date && uuidTextLess(visit.id, first->id)))
                first = &visit;
        }
        // Range and species are tested only after the first visit is known. Filtering earlier
        // would let a later visit pass as the first: a client seen in January and March must not
        // count for a March range.
        if (first && engineContains(*range, *first->date) && engineVisitMatches(data, filter.species, *first))
            ++count;
    }
    return count;
}

std::optional<DayRange> StatisticsEngine::fullSpan(const QList<DatasetVisit> &visits)
{
    return engineFullSpan(enginePointers(visits));
}

QList<StatisticsBucket> StatisticsEngine::buckets(const QList<DatasetVisit> &visits,
                                                  const std::optional<DayRange> &span,
                                                  BucketGranularity granularity, bool includeUndated)
{
    return engineBuckets(enginePointers(visits), span, granularity, includeUndated);
}

QString StatisticsEngine::bucketLabel(CalendarDate day, BucketGranularity granularity)
{
    const auto twoDigits = [](qint64 number) { return QString::number(number).rightJustified(2, u'0'); };
    switch (granularity) {
    case BucketGranularity::Day:
        return twoDigits(day.day()) + u'.' + twoDigits(day.month()) + u'.';
    case BucketGranularity::Week: {
        // Any day of the week gives its Monday's label: 5 March 2025 becomes "KW ab 03.03.".
        const CalendarDate monday = CalendarDate::fromDayNumber(engineMondayDayNumber(day.dayNumber())).value_or(day);
        return u"KW ab "_s + twoDigits(monday.day()) + u'.' + twoDigits(monday.month()) + u'.';
    }
    case BucketGranularity::Month:
        // Months count from 1 and the name table from 0, so March reads entry 2.
        return CalendarDate::germanMonthNames[std::size_t(day.month() - 1)].left(3) + u' '
            + QString::number(day.year());
    }
    return {};
}

// An empty key forms a row like any other, so `label` must be able to handle it.
QList<StatisticsRow> StatisticsEngine::rows(const QList<DatasetVisit> &visits,
                                            const std::function<QString(const DatasetVisit &)> &key,
                                            const std::function<QString(const QString &)> &label,
                                            bool sortByRevenue)
{
    EngineRowTally<QString> tally;
    for (const DatasetVisit &visit : visits) {
        const QString visitKey = key(visit);
        tally.count(visitKey, visit, [&](StatisticsRow &row) {
            row.id = visitKey;
            row.label = label(visitKey);
        });
    }
    return tally.sorted(sortByRevenue);
}

QList<StatisticsRow> StatisticsEngine::groupRows(const QList<DatasetVisit> &visits, const CRMDataset &data)
{
    const EngineVisits pointers = enginePointers(visits);
    // Slots and visits are matched by index, so both must come from the same pointers.
    return engineGroupRows(pointers, data.tags(), enginePetSlots(pointers));
}

std::pair<KnownSum, qint64> StatisticsEngine::completedSum(const CRMDataset &data, SpeciesFilter species,
                                                           const DayRange &range)
{
    KnownSum sum;
    qint64 count = 0;
    for (const DatasetVisit &visit : data.visits()) {
        if (visit.status != VisitStatusValue::Completed || !visit.date || !engineContains(range, *visit.date))
            continue;
        // Tested last because it may need a pet lookup.
        if (!engineVisitMatches(data, species, visit))
            continue;
        // Visits without an amount count here as well; the sum records them as unknown.
        ++count;
        sum.add(visit.amountCents);
    }
    return {sum, count};
}

int StatisticsEngine::compareFigures(const KnownSum &revenueA, qint64 completedA, const KnownSum &revenueB,
                                     qint64 completedB, bool sortByRevenue)
{
    if (sortByRevenue) {
        // An overflowed sum has no usable cents: it goes first, as the largest.
        if (revenueA.overflow != revenueB.overflow)
            return revenueA.overflow ? -1 : 1;
        // Two overflowed sums skip this test and are ordered by count. By revenue, 5000 cents from
        // 2 visits go before 4000 from 9; without it, the 9 visits go first.
        if (!revenueA.overflow && revenueA.cents != revenueB.cents)
            return revenueA.cents > revenueB.cents ? -1 : 1;
    }
    if (completedA != completedB)
        return completedA > completedB ? -1 : 1;
    return 0;
}

QString StatisticsEngine::serviceKey(const std::optional<QString> &serviceText)
{
    // Texts that differ only in spacing share a key, while upper and lower case still make
    // separate ones.
    return serviceText ? serviceText->simplified() : QString();
}
