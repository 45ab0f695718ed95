/*
 * Prepares the figures, recent visits and shortcuts of the overview page and opens the matching
 * lists. DatasetPageLoader signals when there is something to compute; recompute() then either
 * keeps the last results while an error or a pending read lasts, or replaces them together and
 * emits changed. Clicks on tiles, visits and shortcuts are turned into a list filter in
 * ListStateStore plus a section change in MainNavigation. Both of these may be null, in which case
 * the list actions do nothing.
 */
#include "features/overview/OverviewModel.h"

#include "domain/lists/ListFilter.h"
#include "domain/lists/ListKind.h"
#include "domain/lists/ListQuery.h"
#include "domain/navigation/DetailRoute.h"
#include "domain/navigation/SidebarSection.h"
#include "domain/statistics/KnownSumText.h"
#include "domain/statistics/StatisticsIndex.h"
#include "domain/statistics/StatisticsFilter.h"
#include "features/lists/ListStateStore.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/statistics/DatasetPageLoader.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Matches what the month tiles count as completed, so the list opened from a tile covers the
// current month with that status only.
ListFilter overviewMonthCompleted()
{
    ListFilter filter;
    filter.period = PeriodSelection(PeriodPreset::Month);
    filter.statuses = {VisitStatus(VisitStatusValue::Completed).rawValue()};
    return filter;
}

ListFilter overviewPetsOf(SpeciesFilter species)
{
    ListFilter filter;
    filter.species = species;
    return filter;
}

} // namespace

// The loader is a QObject child and needs no deletion here. m_today is taken from it at once, so
// heading() has a valid date before the first read is finished.
OverviewModel::OverviewModel(CRMRepository &repository, ListStateStore *listState,
                             MainNavigation *navigation, SalonDayClock::Now now, QObject *parent)
    : QObject(parent),
      m_listState(listState),
      m_navigation(navigation),
      m_loader(new DatasetPageLoader(repository, std::move(now), this)),
      m_today(m_loader->today())
{
    connect(m_loader, &DatasetPageLoader::recompute, this, &OverviewModel::recompute);
}

OverviewModel::~OverviewModel() = default;

void OverviewModel::setShown(bool shown)
{
    m_loader->setShown(shown);
}

QString OverviewModel::heading() const
{
    return headingText(m_today);
}

QList<OverviewModel::ShortcutItem> OverviewModel::shortcuts() const
{
    QList<ShortcutItem> items{
        {Shortcut::AllClients, u"Alle Kunden"_s, u"person.2"_s},
        {Shortcut::Dogs, u"Hunde"_s, u"pawprint"_s},
        {Shortcut::Cats, u"Katzen"_s, u"pawprint"_s},
        {Shortcut::VisitsThisWeek, u"Besuche dieser Woche"_s, u"calendar"_s},
        {Shortcut::UndatedVisits, u"Besuche ohne Datum"_s, u"calendar.badge.exclamationmark"_s},
        {Shortcut::Statistics, u"Statistik"_s, u"chart.bar"_s},
    };
    // The warning entry exists only while at least one card carries an important flag. With a
    // count of 3 it is appended after the six fixed entries and its text ends in "3".
    if (m_importantFlagCount > 0) {
        items.append({Shortcut::ImportantFlags,
                      u"Karten mit wichtigem Hinweis: "_s + QString::number(m_importantFlagCount),
                      u"exclamationmark.triangle"_s});
    }
    return items;
}

void OverviewModel::openTile(Tile tile)
{
    returnHere();
    ListFilter filter = overviewMonthCompleted();
    // All tiles lead to the completed visits of the month; this one differs only in grouping them
    // by client.
    if (tile == Tile::ClientsAndPets)
        filter.grouping = VisitGroupingMode::Clients;
    showList(ListKind::Visits, filter, SidebarSection::Visits);
}

void OverviewModel::openVisit(const QUuid &visitID)
{
    if (!m_listState || !m_navigation)
        return;
    // An empty filter replaces whatever was set before, as a leftover filter could keep the opened
    // visit out of the list.
    m_listState->setFilter(ListKind::Visits, ListFilter());
    m_listState->setReturnSection(SidebarSection::Overview);
    m_navigation->selectSection(SidebarSection::Visits, false);
    m_navigation->selectEntry(DetailRoute::visit(visitID), false);
}

// The two visit shortcuts also set the overview as return section; those for clients, pets and
// statistics leave the return section as it is.
void OverviewModel::runShortcut(Shortcut shortcut)
{
    switch (shortcut) {
    case Shortcut::AllClients:
        showList(ListKind::Clients, ListFilter(), SidebarSection::Clients);
        return;
    case Shortcut::Dogs:
        showList(ListKind::Pets, overviewPetsOf(SpeciesFilter::Dog), SidebarSection::Pets);
        return;
    case Shortcut::Cats:
        showList(ListKind::Pets, overviewPetsOf(SpeciesFilter::Cat), SidebarSection::Pets);
        return;
    case Shortcut::VisitsThisWeek: {
        returnHere();
        ListFilter week;
        week.period = PeriodSelection(PeriodPreset::Week);
        showList(ListKind::Visits, week, SidebarSection::Visits);
        return;
    }
    case Shortcut::UndatedVisits: {
        returnHere();
        ListFilter undated;
        undated.undatedOnly = true;
        showList(ListKind::Visits, undated, SidebarSection::Visits);
        return;
    }
    case Shortcut::Statistics:
        if (m_navigation)
            m_navigation->selectSection(SidebarSection::Statistics, false);
        return;
    case Shortcut::ImportantFlags: {
        ListFilter flagged;
        // Uses the ids collected by the last completed recompute(), the same run that produced the
        // count in the shortcut's text.
        flagged.tags.flags = m_importantFlags;
        showList(ListKind::Clients, flagged, SidebarSection::Clients);
        return;
    }
    }
}

QString OverviewModel::headingText(CalendarDate today)
{
    // Months count from 1 but the name array from 0, so month 3 reads index 2.
    return u"Tandor · "_s + CalendarDate::germanMonthNames[size_t(today.month() - 1)] + u' '
           + QString::number(today.year());
}

QList<KPITileContent> OverviewModel::tileContents(const StatisticsResult &month)
{
    QString revenueNote = u"Kein Zahlungsabgleich"_s;
    // Visits without a known amount are mentioned after the fixed note: with two of them it reads
    // "Kein Zahlungsabgleich · 2 ohne Betrag".
    if (month.revenue.unknownCount > 0)
        revenueNote += u" · "_s + QString::number(month.revenue.unknownCount) + u" ohne Betrag"_s;
    // Unlike the revenue note, the hint about missing tips replaces the standard text instead of
    // being appended to it.
    const QString tipsNote = month.tips.unknownCount > 0 ? KnownSumText::missing(month.tips)
                                                         : u"Getrennt von den Leistungen"_s;
    return {
        {u"Abgeschlossene Besuche (Monat)"_s, QString::number(month.completed),
         u"Abgesagt "_s + QString::number(month.cancelled) + u" · nicht erschienen "_s
             + QString::number(month.noShow),
         std::nullopt},
        {u"Erfasster Leistungsumsatz (Monat)"_s, KnownSumText::amount(month.revenue), revenueNote,
         std::nullopt},
        {u"Erfasstes Trinkgeld (Monat)"_s, KnownSumText::amount(month.tips), tipsNote, std::nullopt},
        {u"Kunden / Tiere (Monat)"_s, QString::number(month.clients) + u" / "_s + QString::number(month.pets),
         u"Hunde "_s + QString::number(month.petCount(SpeciesFilter::Dog)) + u" · Katzen "_s
             + QString::number(month.petCount(SpeciesFilter::Cat)),
         std::nullopt},
    };
}

// A missing breed and one made only of spaces both give an empty string, so callers need a single
// check.
QString OverviewModel::trimmedBreed(const VisitRowModel &row)
{
    return row.petBreed.value_or(QString()).trimmed();
}

// The checks run in a fixed order: error, still loading, index not ready, then the actual
// computation. Each early exit emits changed but leaves figures, rows and m_today untouched, so
// what is shown always stems from one completed run.
void OverviewModel::recompute()
{
    // Taken over on each call, so a later read without an error clears the old message.
    m_loadError = m_loader->loadError();
    if (m_loadError) {
        // The figures, rows and heading of the last good read stay, all of one day.
        m_loading = false;
        Q_EMIT changed();
        return;
    }
    if (m_loader->isLoading()) {
        // The figures of the last read stay; before the first there are none to show.
        m_loading = !m_computed;
        Q_EMIT changed();
        return;
    }
    // For a dataset with at least indexBesideVisits visits the index is requested first and this
    // call ends; smaller ones go straight on to statistics().
    if (!m_loader->hasStatistics() && m_loader->data().visits().size() >= indexBesideVisits) {
        // The loader calls again when the index is there.
        m_loader->makeStatistics();
        // Loading is reported only before the first result. Later runs keep showing the previous
        // figures while the index is made.
        m_loading = !m_computed;
        Q_EMIT changed();
        return;
    }
    const CRMDataset &data = m_loader->data();
    // The day changes here together with the figures, so a heading for a new month cannot stand
    // above numbers of the old one.
    m_today = m_loader->today();
    m_month = m_loader->statistics().compute({PeriodSelection(PeriodPreset::Month), SpeciesFilter::All},
                                             m_today);
    m_recentVisits = ListQuery::newestDatedVisits(data, recentVisitLimit);

    // Emptied first, because a flag that was deleted or is no longer important would otherwise
    // stay in the filter.
    m_importantFlags.clear();
    for (const TagDefinitionRecord &definition : data.tags().definitions()) {
        if (definition.isImportantFlag())
            m_importantFlags.insert(definition.id);
    }
    // Counts cards, not assignments: if one card has two important flags, a second has one and a
    // third has none, the result is 2.
    m_importantFlagCount = 0;
    for (const QList<AppliedTag> &tags : data.tags().byOwner()) {
        if (std::any_of(tags.cbegin(), tags.cend(),
                        [](const AppliedTag &tag) { return tag.definition.isImportantFlag(); }))
            ++m_importantFlagCount;
    }
    // From now on a reload no longer counts as loading for the page, since there are figures to
    // keep on screen.
    m_computed = true;
    m_loading = false;
    // Emitted last, so that listeners read a complete set of values.
    Q_EMIT changed();
}

void OverviewModel::showList(ListKind kind, const ListFilter &filter, SidebarSection section)
{
    if (!m_listState || !m_navigation)
        return;
    // The filter is stored before the section is switched, so the list that opens finds it already
    // in place.
    m_listState->setFilter(kind, filter);
    m_navigation->selectSection(section, false);
}

// Records the overview as the section to go back to. It needs only the list state, so it works
// without a navigation object.
void OverviewModel::returnHere()
{
    if (m_listState)
        m_listState->setReturnSection(SidebarSection::Overview);
}

#include "moc_OverviewModel.cpp"
