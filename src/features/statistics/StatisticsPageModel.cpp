/*
 * Turns the stored visits and the page's filter into figures, texts and jumps to the visit list.
 * The loader decides when to compute and calls recompute(), which needs an index: if there is none
 * it asks for one and returns, and the loader calls again once it is ready. The result is kept in
 * m_result, from which the text methods and drill-downs read without computing anew. A filter
 * change takes the same path through the loader's invalidate(). Views should read again on
 * recomputed, since bucket pointers into the old result no longer hold then.
 */
#include "features/statistics/StatisticsPageModel.h"

#include "domain/statistics/KnownSumText.h"
#include "domain/statistics/StatisticsIndex.h"
#include "domain/values/Money.h"
#include "domain/visits/DurationInput.h"
#include "features/lists/ListStateStore.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/statistics/DatasetPageLoader.h"

using namespace Qt::StringLiterals;

namespace {

QString statisticsPageMoney(const KnownSum &sum)
{
    return KnownSumText::amount(sum);
}

// Adds how many visits lack the value, so that the sum is not taken for complete: with three
// unknown, " · 3 ohne Betrag". Empty when nothing is missing.
QString statisticsPageMissing(const KnownSum &sum, const QString &what)
{
    return sum.unknownCount > 0 ? u" · "_s + QString::number(sum.unknownCount) + u" "_s + what : QString();
}

} // namespace

StatisticsPageModel::StatisticsPageModel(CRMRepository &repository, ListStateStore *listState,
                                         MainNavigation *navigation, SalonDayClock::Now now, QObject *parent)
    : QObject(parent),
      m_loader(new DatasetPageLoader(repository, std::move(now), this)),
      m_listState(listState),
      m_navigation(navigation)
{
    connect(m_loader, &DatasetPageLoader::recompute, this, &StatisticsPageModel::recompute);
    if (m_listState) {
        // Changed here or anywhere else: the kept snapshot is computed again, never re-read.
        connect(m_listState, &ListStateStore::statisticsChanged, m_loader, &DatasetPageLoader::invalidate);
    }
}

StatisticsPageModel::~StatisticsPageModel() = default;

void StatisticsPageModel::setShown(bool shown)
{
    m_loader->setShown(shown);
}

// With a list state the filter lives there and is shared with whoever else uses it; m_localFilter
// serves only a model made without one.
const StatisticsFilter &StatisticsPageModel::filter() const
{
    return m_listState ? m_listState->statistics() : m_localFilter;
}

void StatisticsPageModel::setFilter(const StatisticsFilter &filter)
{
    if (m_listState) {
        // The list state tells when the value changed.
        m_listState->setStatistics(filter);
        return;
    }
    // Without a list state nobody else compares, so an equal filter is stopped here before it
    // causes a recompute.
    if (filter == m_localFilter)
        return;
    m_localFilter = filter;
    m_loader->invalidate();
}

void StatisticsPageModel::setPreset(PeriodPreset preset)
{
    setPeriod(PeriodSelection(preset));
}

// Works on a copy of the filter and replaces one field, so a new period keeps the species chosen;
// setSpecies does the same the other way round.
void StatisticsPageModel::setPeriod(const PeriodSelection &period)
{
    StatisticsFilter changed = filter();
    changed.period = period;
    setFilter(changed);
}

void StatisticsPageModel::setSpecies(SpeciesFilter species)
{
    StatisticsFilter changed = filter();
    changed.species = species;
    setFilter(changed);
}

CalendarDate StatisticsPageModel::today() const
{
    return m_loader->today();
}

const std::optional<QString> &StatisticsPageModel::loadError() const
{
    return m_loader->loadError();
}

void StatisticsPageModel::recompute()
{
    // A load error skips this branch: the empty index below needs no making.
    if (!m_loader->loadError() && !m_loader->hasStatistics()) {
        // Indexing a new read takes longer than the GUI thread may stand still; the loader
        // calls again when the index is there.
        m_loader->makeStatistics();
        // The previous result stays in m_result meanwhile, so the page keeps showing it with the
        // note that new figures are on their way.
        setComputing(true);
        return;
    }
    // After a failed read this page shows the figures of an empty store, not old ones.
    static const StatisticsIndex empty;
    const StatisticsIndex &index = m_loader->loadError() ? empty : m_loader->statistics();
    // The day comes from the loader and not from the clock, so the figures and the period label
    // refer to the same day even around midnight.
    m_result = index.compute(filter(), m_loader->today());
    // The selected label belonged to the old buckets. No selectionChanged is sent for this;
    // recomputed tells listeners to read the selection again.
    m_selectedBucket.reset();
    ++m_computeCount;
    // Set before recomputed goes out, so a listener that asks isComputing() then already hears no.
    setComputing(false);
    Q_EMIT recomputed();
}

void StatisticsPageModel::setComputing(bool computing)
{
    if (computing == m_computing)
        return;
    m_computing = computing;
    Q_EMIT computingChanged();
}

QString StatisticsPageModel::periodLabel() const
{
    return filter().period.germanLabel(today());
}

std::optional<QString> StatisticsPageModel::rangeText() const
{
    if (!m_result.range)
        return std::nullopt;
    QString text = m_result.range->start().germanDisplay();
    // A period of a single day is written as one date instead of a span from the day to itself.
    if (m_result.range->end() != m_result.range->start())
        text += u" – "_s + m_result.range->end().germanDisplay();
    // The period label may already spell out the same dates; they are not shown twice.
    if (text == periodLabel())
        return std::nullopt;
    return text;
}

std::optional<QString> StatisticsPageModel::comparisonText(std::optional<double> percent) const
{
    if (!m_result.comparison)
        return std::nullopt;
    if (!percent)
        return m_result.comparison->label + u": kein Vergleichswert"_s;
    return QString::asprintf("%+.0f %%", *percent) + u" – "_s + m_result.comparison->label;
}

QList<KPITileContent> StatisticsPageModel::tiles() const
{
    const StatisticsResult &r = m_result;
    const auto count = [](qint64 value) { return QString::number(value); };
    std::optional<double> revenueChange;
    std::optional<double> completedChange;
    if (r.comparison) {
        revenueChange = r.comparison->revenueChangePercent();
        completedChange = r.comparison->completedChangePercent();
    }

    qint64 total = 0;
    // The chain stops at the first overflowed part, so broken sums are not added. The addition
    // itself can overflow too, and the builtin reports that instead of wrapping silently. If any
    // of this holds, total is not formatted. Otherwise 12000 and 1500 cents give 13500.
    const bool totalOverflow = r.revenue.overflow || r.tips.overflow
                               || __builtin_add_overflow(r.revenue.cents, r.tips.cents, &total);
    QString duration = u"—"_s;
    // With no known duration the tile shows a dash, since a zero would read as a measured value.
    if (r.duration.knownCount >= 1)
        duration = r.duration.overflow ? u"Summe zu groß"_s : DurationInput::display(r.duration.cents);
    const std::optional<qint64> average = r.averageCents();

    // The order is that of StatisticsDrillDown::Tile. Change both together, or a tile found by its
    // position opens the visits of another figure.
    return {
        {u"Erfasster Leistungsumsatz"_s, statisticsPageMoney(r.revenue),
         u"Summe der erfassten Besuchsbeträge, kein Zahlungsabgleich"_s
             + statisticsPageMissing(r.revenue, u"ohne Betrag"_s),
         comparisonText(revenueChange)},
        {u"Erfasstes Trinkgeld"_s, statisticsPageMoney(r.tips),
         u"Getrennt von den Leistungen"_s + statisticsPageMissing(r.tips, u"ohne Trinkgeldangabe"_s),
         std::nullopt},
        {u"Erfasster Gesamtbetrag"_s, totalOverflow ? u"Summe zu groß"_s : Money::format(total),
         r.revenue.unknownCount + r.tips.unknownCount > 0
             ? u"Bekannte Summe – ein Teil der Beträge/Trinkgelder ist unbekannt"_s
             : u"Leistungen + Trinkgeld"_s,
         std::nullopt},
        {u"Abgeschlossene Besuche"_s, count(r.completed),
         u"Abgesagt "_s + count(r.cancelled) + u" · nicht erschienen "_s + count(r.noShow)
             + u" · zu ergänzen "_s + count(r.needsReview),
         comparisonText(completedChange)},
        {u"Kunden im Zeitraum"_s, count(r.clients), u"Verschiedene Kunden mit abgeschlossenem Besuch"_s,
         std::nullopt},
        {u"Tiere im Zeitraum"_s, count(r.pets),
         u"Hunde "_s + count(r.petCount(SpeciesFilter::Dog)) + u" · Katzen "_s
             + count(r.petCount(SpeciesFilter::Cat)) + u" · Unbekannt "_s
             + count(r.petCount(SpeciesFilter::Other)),
         std::nullopt},
        {u"Durchschnitt je Besuch mit Betrag"_s, average ? Money::format(*average) : u"—"_s,
         count(r.revenue.knownCount) + u" Besuch(e) mit bekanntem Betrag (0 € zählt mit)"_s, std::nullopt},
        {u"Erfasste Pflegedauer"_s, duration,
         count(r.duration.knownCount) + u" von "_s + count(r.completed) + u" Besuchen mit bekannter Dauer"_s,
         std::nullopt},
        {u"Erstbesuche im Datenbestand"_s, r.range ? count(r.firstVisitsInDataset) : u"—"_s,
         u"Frühester erfasster Besuch fällt in den Zeitraum – begrenzt auf die vorhandene Historie, kein "
         u"Beweis des ersten Besuchs"_s,
         std::nullopt},
    };
}

QString StatisticsPageModel::granularityWord() const
{
    switch (m_result.granularity) {
    case BucketGranularity::Day:
        return u"Tagen"_s;
    case BucketGranularity::Week:
        return u"Wochen"_s;
    // Month leaves the switch for the return below, which also gives the function a value on every
    // path.
    case BucketGranularity::Month:
        break;
    }
    return u"Monaten"_s;
}

// No label clears the selection. The label is not checked against the buckets here; selectedBar()
// does that when asked.
void StatisticsPageModel::selectBucket(const std::optional<QString> &label)
{
    if (label == m_selectedBucket)
        return;
    m_selectedBucket = label;
    Q_EMIT selectionChanged();
}

// The pointer leads into m_result.buckets and holds only until the next recompute. It is null
// without a selection or when no bucket has the label.
const StatisticsBucket *StatisticsPageModel::selectedBar() const
{
    if (!m_selectedBucket)
        return nullptr;
    // Labels may repeat across years; the first bar with the label is the one meant.
    const auto found = std::find_if(m_result.buckets.cbegin(), m_result.buckets.cend(),
                                    [this](const StatisticsBucket &bucket) { return bucket.label == *m_selectedBucket; });
    return found == m_result.buckets.cend() ? nullptr : &*found;
}

std::optional<QString> StatisticsPageModel::selectionLine() const
{
    const StatisticsBucket *bucket = selectedBar();
    if (!bucket)
        return std::nullopt;
    return bucket->label + u": "_s + KnownSumText::amount(bucket->revenue) + u" · "_s
           + QString::number(bucket->completed) + u" Besuch(e)"_s;
}

// Takes the first ten in the order given and does no sorting of its own; a shorter list comes back
// whole.
QList<StatisticsRow> StatisticsPageModel::topTen(const QList<StatisticsRow> &rows)
{
    return rows.mid(0, 10);
}

// Does nothing in a model made without list state or navigation. The filter and the section to
// return to are set before the switch, so the visit list finds them in place when it is shown.
void StatisticsPageModel::openVisits(const StatisticsDrillDown::Change &change)
{
    if (!m_listState || !m_navigation)
        return;
    m_listState->setFilter(ListKind::Visits, StatisticsDrillDown::visitFilter(filter(), change));
    m_listState->setReturnSection(SidebarSection::Statistics);
    m_navigation->selectSection(SidebarSection::Visits, false);
}

void StatisticsPageModel::open(const StatisticsBucket &bucket)
{
    openVisits(StatisticsDrillDown::bucket(bucket));
}

void StatisticsPageModel::openTile(StatisticsDrillDown::Tile tile)
{
    openVisits(StatisticsDrillDown::tile(tile));
}

void StatisticsPageModel::openSelectedBucket()
{
    if (const StatisticsBucket *bucket = selectedBar())
        open(*bucket);
}

// Looks up by id, not by label as the chart selection does, so lines whose labels repeat still
// open their own visits. An id that is not in the present result is ignored.
void StatisticsPageModel::openBucketLine(const QString &bucketID)
{
    const auto found = std::find_if(m_result.buckets.cbegin(), m_result.buckets.cend(),
                                    [&bucketID](const StatisticsBucket &bucket) { return bucket.id == bucketID; });
    if (found != m_result.buckets.cend())
        open(*found);
}

void StatisticsPageModel::openLine(StatisticsDrillDown::Breakdown breakdown, const QString &rowID)
{
    // A line that has no usable filter gives no change, and the page stays where it is.
    if (const std::optional<StatisticsDrillDown::Change> change = StatisticsDrillDown::line(breakdown, rowID))
        openVisits(*change);
}

void StatisticsPageModel::openStatus(const QString &rawStatus)
{
    openVisits(StatisticsDrillDown::status(rawStatus));
}

void StatisticsPageModel::openCounter(StatisticsDrillDown::Counter counter)
{
    // Passes the present result along, because the counter of unknown statuses filters by the raw
    // texts found in it.
    openVisits(StatisticsDrillDown::counter(counter, m_result));
}

void StatisticsPageModel::openUnknownSpeciesPets()
{
    if (!m_listState || !m_navigation)
        return;
    // Goes to the pet list with a filter of its own; the page's period and species are
    // deliberately not carried over.
    m_listState->setFilter(ListKind::Pets, StatisticsDrillDown::unknownSpeciesPets());
    m_navigation->selectSection(SidebarSection::Pets, false);
}

#include "moc_StatisticsPageModel.cpp"
