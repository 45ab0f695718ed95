#include "domain/statistics/StatisticsEngine.h"

#include "base/text/UnicodeText.h"
#include "base/text/UuidText.h"
#include "domain/dataset/CRMDataset.h"
#include "domain/pets/SpeciesClass.h"
#include "domain/tags/TagDefinitionOrder.h"
#include "domain/values/DisplayText.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QVarLengthArray>

#include <algorithm>
#include <array>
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
    return filter == SpeciesFilter::All || speciesClassMatches(filter, engineSpeciesOfPet(data, visit.petID));
}

/** Day 0, 1 January 1970, is a Thursday; the remainder takes the dividend's sign. */
qint64 engineMondayDayNumber(qint64 dayNumber)
{
    return dayNumber - ((dayNumber % 7) + 10) % 7;
}

bool engineContains(const DayRange &range, CalendarDate day)
{
    return range.start() <= day && day <= range.end();
}

EngineVisits enginePointers(const QList<DatasetVisit> &visits)
{
    EngineVisits pointers;
    pointers.reserve(std::size_t(visits.size()));
    for (const DatasetVisit &visit : visits)
        pointers.push_back(&visit);
    return pointers;
}

void engineCount(StatisticsRow &row, const DatasetVisit &visit)
{
    ++row.completed;
    row.revenue.add(visit.amountCents);
    row.tips.add(visit.tipCents);
}

void engineSortRows(QList<StatisticsRow> &rows, bool sortByRevenue)
{
    std::sort(rows.begin(), rows.end(), [sortByRevenue](const StatisticsRow &a, const StatisticsRow &b) {
        if (sortByRevenue) {
            // An overflowed sum has no usable cents: it goes first, as the largest.
            if (a.revenue.overflow != b.revenue.overflow)
                return a.revenue.overflow;
            if (!a.revenue.overflow && a.revenue.cents != b.revenue.cents)
                return a.revenue.cents > b.revenue.cents;
        }
        if (a.completed != b.completed)
            return a.completed > b.completed;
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
    template <typename Describe>
    StatisticsRow &row(const Key &key, Describe describe)
    {
        auto slot = m_slots.constFind(key);
        if (slot == m_slots.cend()) {
            StatisticsRow row;
            describe(row);
            slot = m_slots.insert(key, m_rows.size());
            m_rows.append(std::move(row));
        }
        return m_rows[*slot];
    }

    QList<StatisticsRow> sorted(bool sortByRevenue)
    {
        engineSortRows(m_rows, sortByRevenue);
        return std::move(m_rows);
    }

private:
    QHash<Key, qsizetype> m_slots;
    QList<StatisticsRow> m_rows;
};

/** Service rows; each distinct stored text is normalised once. */
class EngineServiceTally
{
public:
    void add(const DatasetVisit &visit)
    {
        const QString &text = visit.serviceText ? *visit.serviceText : m_noText;
        auto slot = m_byText.constFind(text);
        if (slot == m_byText.cend()) {
            const QString key = StatisticsEngine::serviceKey(visit.serviceText);
            auto row = m_byKey.constFind(key);
            if (row == m_byKey.cend()) {
                row = m_byKey.insert(key, m_rows.size());
                m_rows.append(StatisticsRow{key, key.isEmpty() ? u"Keine Leistung eingetragen"_s : key, 0, {}, {}});
            }
            slot = m_byText.insert(text, *row);
        }
        engineCount(m_rows[*slot], visit);
    }

    QList<StatisticsRow> sorted()
    {
        engineSortRows(m_rows, true);
        return std::move(m_rows);
    }

private:
    const QString m_noText;
    QHash<QString, qsizetype> m_byText;
    QHash<QString, qsizetype> m_byKey;
    QList<StatisticsRow> m_rows;
};

/** The species rows by SpeciesClass: key, label and the key of petsBySpecies. */
struct EngineSpeciesRow
{
    QStringView key;
    QStringView label;
    SpeciesFilter filter;
};
constexpr std::array<EngineSpeciesRow, speciesClassCount> engineSpeciesRows = {{
    {u"dog", u"Hunde", SpeciesFilter::Dog},
    {u"cat", u"Katzen", SpeciesFilter::Cat},
    {u"other", u"Unbekannt / Sonstige", SpeciesFilter::Other},
}};

/** Older data stores "none" for a visit without a recorded method. */
bool engineHasPayment(const DatasetVisit &visit)
{
    return visit.paymentMethod && visit.paymentMethod->rawValue() != u"none"_s;
}

QString enginePaymentKey(const DatasetVisit &visit)
{
    return engineHasPayment(visit) ? visit.paymentMethod->rawValue() : u"none"_s;
}

QString enginePaymentLabel(const QString &key)
{
    if (key == u"none"_s)
        return PaymentMethod::germanLabel(std::nullopt);
    return PaymentMethod::fromRawValue(key).germanLabel();
}

QString engineClientLabel(const CRMDataset &data, const QUuid &clientID)
{
    const auto client = data.clientsByID().constFind(clientID);
    return client == data.clientsByID().cend() ? DisplayText::unnamed()
                                               : DisplayText::clientName(client->displayName);
}

QString enginePetLabel(const CRMDataset &data, const QUuid &petID)
{
    const auto pet = data.petsByID().constFind(petID);
    if (pet == data.petsByID().cend())
        return DisplayText::unnamed() + DisplayText::separator;
    const auto owner = data.clientsByID().constFind(pet->clientID);
    return pet->displayName() + DisplayText::separator
        + DisplayText::clientName(owner == data.clientsByID().cend() ? QString() : owner->displayName);
}

/** Where a day falls among the bars: computed from its day number, not searched. */
class EngineBucketGrid
{
public:
    EngineBucketGrid(const std::optional<DayRange> &span, BucketGranularity granularity)
        : m_granularity(granularity)
    {
        if (!span)
            return;
        const CalendarDate first = aligned(span->start());
        m_origin = position(first);
        CalendarDate start = first;
        while (start <= span->end() && m_buckets.size() < StatisticsEngine::maxBuckets) {
            const CalendarDate end = endOf(start);
            m_buckets.append(StatisticsBucket{start.isoString(), StatisticsEngine::bucketLabel(start, granularity),
                                              DayRange(start, end), {}, 0});
            const auto next = CalendarDate::fromDayNumber(end.dayNumber() + 1);
            if (!next)
                break;
            start = *next;
        }
    }

    void place(const DatasetVisit &visit)
    {
        const qint64 offset = position(*visit.date) - m_origin;
        if (offset < 0)
            return;
        const qint64 index = m_granularity == BucketGranularity::Week ? offset / 7 : offset;
        if (index >= m_buckets.size())
            return;
        StatisticsBucket &bucket = m_buckets[index];
        // Only a shortened last week at the calendar's end can miss here.
        if (!engineContains(*bucket.range, *visit.date))
            return;
        ++bucket.completed;
        bucket.revenue.add(visit.amountCents);
    }

    QList<StatisticsBucket> take() { return std::move(m_buckets); }

private:
    CalendarDate aligned(CalendarDate day) const
    {
        switch (m_granularity) {
        case BucketGranularity::Day:
            return day;
        case BucketGranularity::Week:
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
    if (!earliest)
        return std::nullopt;
    return DayRange(*earliest, *latest);
}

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

QList<StatisticsRow> engineGroupRows(const EngineVisits &visits, const TagIndex &tags)
{
    QList<TagDefinitionRecord> groups;
    for (const TagDefinitionRecord &definition : tags.definitions()) {
        if (definition.kind == TagKindValue::Group)
            groups.append(definition);
    }
    if (groups.isEmpty())
        return {};
    groups = TagDefinitionOrder::sorted(std::move(groups));
    QHash<QUuid, int> slotOf;
    slotOf.reserve(groups.size());
    for (int slot = 0; slot < groups.size(); ++slot)
        slotOf.insert(groups[slot].id, slot);

    // The groups of each tagged card, found once per card rather than once per visit.
    using Slots = QVarLengthArray<int, 4>;
    std::array<QHash<QUuid, Slots>, 3> groupsOf;
    for (auto owner = tags.byOwner().cbegin(); owner != tags.byOwner().cend(); ++owner) {
        Slots found;
        for (const AppliedTag &tag : owner.value()) {
            if (const auto slot = slotOf.constFind(tag.definition.id); slot != slotOf.cend())
                found.append(*slot);
        }
        if (!found.isEmpty())
            groupsOf[std::size_t(owner.key().kind())].insert(owner.key().id(), found);
    }
    const auto &visitGroups = groupsOf[std::size_t(SectionOwner::Kind::Visit)];
    const auto &petGroups = groupsOf[std::size_t(SectionOwner::Kind::Pet)];
    const auto &clientGroups = groupsOf[std::size_t(SectionOwner::Kind::Client)];

    QList<StatisticsRow> counted(groups.size());
    // The last visit each group counted: a group on several owners of one visit counts once.
    std::vector<qsizetype> countedVisit(std::size_t(groups.size()), -1);
    const auto countIn = [&](const QHash<QUuid, Slots> &owners, const QUuid &id, qsizetype index,
                             const DatasetVisit &visit) {
        if (owners.isEmpty())
            return;
        const auto found = owners.constFind(id);
        if (found == owners.cend())
            return;
        for (const int slot : *found) {
            if (countedVisit[std::size_t(slot)] == index)
                continue;
            countedVisit[std::size_t(slot)] = index;
            engineCount(counted[slot], visit);
        }
    };
    for (qsizetype index = 0; index < qsizetype(visits.size()); ++index) {
        const DatasetVisit &visit = *visits[std::size_t(index)];
        countIn(visitGroups, visit.id, index, visit);
        countIn(petGroups, visit.petID, index, visit);
        countIn(clientGroups, visit.clientID, index, visit);
    }

    QList<StatisticsRow> rows;
    for (int slot = 0; slot < groups.size(); ++slot) {
        StatisticsRow &row = counted[slot];
        if (row.completed == 0)
            continue;
        const TagDefinitionRecord &group = groups[slot];
        row.id = uuidUpperText(group.id);
        row.label = group.displayName() + (group.isArchived ? u" (archiviert)"_s : QString());
        rows.append(std::move(row));
    }
    return rows;
}

BucketGranularity engineGranularity(const DayRange &span)
{
    const qint64 length = span.dayCount();
    if (length < 32)
        return BucketGranularity::Day;
    if (length < 187)
        return BucketGranularity::Week;
    return BucketGranularity::Month;
}

/** The fixed order of the known statuses in the status counts. */
constexpr std::array<VisitStatusValue, 4> engineStatusOrder = {
    VisitStatusValue::NeedsReview, VisitStatusValue::Completed, VisitStatusValue::Cancelled,
    VisitStatusValue::NoShow};

} // namespace

StatisticsResult StatisticsEngine::compute(const CRMDataset &data, const StatisticsFilter &filter,
                                           CalendarDate today)
{
    StatisticsResult result;
    const std::optional<DayRange> range = filter.period.range(today);
    result.range = range;

    EngineVisits completed;
    qint64 undatedInScope = 0;
    qint64 withoutPayment = 0;
    std::array<qint64, 4> knownStatuses{};
    // Unknown raw texts in plain text order, each with the status of its first visit.
    QMap<QString, StatusCount> unknownStatuses;
    QSet<QUuid> clients;
    QSet<QUuid> pets;
    for (const DatasetVisit &visit : data.visits()) {
        if (!engineVisitMatches(data, filter.species, visit))
            continue;
        if (range) {
            if (!visit.date) {
                ++result.excludedUndated;
                continue;
            }
            if (!engineContains(*range, *visit.date))
                continue;
        }
        ++result.visitsInScope;
        if (!visit.date)
            ++undatedInScope;

        const std::optional<VisitStatusValue> status = visit.status.known();
        if (!status) {
            ++result.unknownStatus;
            auto tally = unknownStatuses.find(visit.status.rawValue());
            if (tally == unknownStatuses.end())
                tally = unknownStatuses.insert(visit.status.rawValue(), StatusCount{visit.status, 0});
            ++tally->count;
            continue;
        }
        ++knownStatuses[std::size_t(*status)];
        switch (*status) {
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
            result.revenue.add(visit.amountCents);
            result.tips.add(visit.tipCents);
            result.duration.add(visit.durationMinutes);
            clients.insert(visit.clientID);
            pets.insert(visit.petID);
            if (!visit.date)
                ++result.undatedCompletedIncluded;
            if (!engineHasPayment(visit))
                ++withoutPayment;
            completed.push_back(&visit);
            break;
        }
    }

    result.clients = clients.size();
    result.pets = pets.size();
    for (const QUuid &petID : std::as_const(pets)) {
        ++result.petsBySpecies[engineSpeciesRows[std::size_t(engineSpeciesOfPet(data, petID))].filter];
    }

    for (const VisitStatusValue status : engineStatusOrder) {
        if (const qint64 count = knownStatuses[std::size_t(status)]; count > 0)
            result.statusCounts.append(StatusCount{status, count});
    }
    for (const StatusCount &unknown : std::as_const(unknownStatuses))
        result.statusCounts.append(unknown);

    result.firstVisitsInDataset = firstVisits(data, filter, range);

    const std::optional<DayRange> span = range ? range : engineFullSpan(completed);
    result.granularity = span ? engineGranularity(*span) : BucketGranularity::Month;
    result.buckets = engineBuckets(completed, span, result.granularity, !range);

    // The breakdowns in one pass over the completed visits.
    EngineRowTally<SpeciesClass> bySpecies;
    EngineRowTally<QString> byPayment;
    EngineRowTally<QUuid> byClient;
    EngineRowTally<QUuid> byPet;
    EngineServiceTally byService;
    for (const DatasetVisit *visit : completed) {
        const SpeciesClass species = engineSpeciesOfPet(data, visit->petID);
        engineCount(bySpecies.row(species,
                                  [&](StatisticsRow &row) {
                                      row.id = engineSpeciesRows[std::size_t(species)].key.toString();
                                      row.label = engineSpeciesRows[std::size_t(species)].label.toString();
                                  }),
                    *visit);
        const QString payment = enginePaymentKey(*visit);
        engineCount(byPayment.row(payment,
                                  [&](StatisticsRow &row) {
                                      row.id = payment;
                                      row.label = enginePaymentLabel(payment);
                                  }),
                    *visit);
        engineCount(byClient.row(visit->clientID,
                                 [&](StatisticsRow &row) {
                                     row.id = uuidUpperText(visit->clientID);
                                     row.label = engineClientLabel(data, visit->clientID);
                                 }),
                    *visit);
        engineCount(byPet.row(visit->petID,
                              [&](StatisticsRow &row) {
                                  row.id = uuidUpperText(visit->petID);
                                  row.label = enginePetLabel(data, visit->petID);
                              }),
                    *visit);
        byService.add(*visit);
    }
    result.bySpecies = bySpecies.sorted(false);
    result.byPayment = byPayment.sorted(true);
    result.byClient = byClient.sorted(true);
    result.byPet = byPet.sorted(true);
    result.byService = byService.sorted();
    result.byGroup = engineGroupRows(completed, data.tags());

    result.quality.visitsWithoutDate = range ? result.excludedUndated : undatedInScope;
    result.quality.completedWithoutAmount = result.revenue.unknownCount;
    result.quality.completedWithoutPayment = withoutPayment;
    for (const DatasetPet &pet : data.pets()) {
        if (speciesClass(pet.species) == SpeciesClass::Other)
            ++result.quality.petsWithUnknownSpecies;
    }
    result.quality.needsReview = result.needsReview;
    result.quality.unknownStatus = result.unknownStatus;

    if (const auto comparison = filter.period.comparison(today)) {
        const auto [currentRevenue, currentCompleted] = completedSum(data, filter.species, comparison->current);
        const auto [previousRevenue, previousCompleted] = completedSum(data, filter.species, comparison->previous);
        result.comparison = StatisticsComparison{comparison->label, comparison->previous, currentRevenue,
                                                 previousRevenue, currentCompleted, previousCompleted};
    }
    return result;
}

qint64 StatisticsEngine::firstVisits(const CRMDataset &data, const StatisticsFilter &filter,
                                     const std::optional<DayRange> &range)
{
    if (!range)
        return 0;
    qint64 count = 0;
    for (const QList<DatasetVisit> &visits : data.visitsByClient()) {
        const DatasetVisit *first = nullptr;
        for (const DatasetVisit &visit : visits) {
            if (visit.status != VisitStatusValue::Completed || !visit.date)
                continue;
            if (!first || *visit.date < *first->date
                || (*visit.date == *first->date && uuidTextLess(visit.id, first->id)))
                first = &visit;
        }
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
        const CalendarDate monday = CalendarDate::fromDayNumber(engineMondayDayNumber(day.dayNumber())).value_or(day);
        return u"KW ab "_s + twoDigits(monday.day()) + u'.' + twoDigits(monday.month()) + u'.';
    }
    case BucketGranularity::Month:
        return CalendarDate::germanMonthNames[std::size_t(day.month() - 1)].left(3) + u' '
            + QString::number(day.year());
    }
    return {};
}

QList<StatisticsRow> StatisticsEngine::rows(const QList<DatasetVisit> &visits,
                                            const std::function<QString(const DatasetVisit &)> &key,
                                            const std::function<QString(const QString &)> &label,
                                            bool sortByRevenue)
{
    EngineRowTally<QString> tally;
    for (const DatasetVisit &visit : visits) {
        const QString visitKey = key(visit);
        engineCount(tally.row(visitKey,
                              [&](StatisticsRow &row) {
                                  row.id = visitKey;
                                  row.label = label(visitKey);
                              }),
                    visit);
    }
    return tally.sorted(sortByRevenue);
}

QList<StatisticsRow> StatisticsEngine::groupRows(const QList<DatasetVisit> &visits, const CRMDataset &data)
{
    return engineGroupRows(enginePointers(visits), data.tags());
}

std::pair<KnownSum, qint64> StatisticsEngine::completedSum(const CRMDataset &data, SpeciesFilter species,
                                                           const DayRange &range)
{
    KnownSum sum;
    qint64 count = 0;
    for (const DatasetVisit &visit : data.visits()) {
        if (visit.status != VisitStatusValue::Completed || !visit.date || !engineContains(range, *visit.date))
            continue;
        if (!engineVisitMatches(data, species, visit))
            continue;
        ++count;
        sum.add(visit.amountCents);
    }
    return {sum, count};
}

QString StatisticsEngine::serviceKey(const std::optional<QString> &serviceText)
{
    return serviceText ? serviceText->simplified() : QString();
}
