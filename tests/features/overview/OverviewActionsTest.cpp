#include "OverviewFixture.h"

#include <functional>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

const QUuid overviewVisitID = QUuid::fromString(u"00000000-0000-4000-8000-0000000000a1"_s);

/** One action of the page and what it leaves in the list state and the navigation. */
struct OverviewAction
{
    const char *name;
    std::function<void(OverviewModel &)> run;
    bool withListState = true;
    bool withNavigation = true;
    /** The one list whose filter the action writes, and that filter. */
    std::optional<std::pair<ListKind, ListFilter>> filter = std::nullopt;
    std::optional<SidebarSection> returnSection = SidebarSection::Statistics;
    std::optional<SidebarSection> section = SidebarSection::Overview;
    std::optional<DetailRoute> selection = std::nullopt;
};

void PrintTo(const OverviewAction &action, std::ostream *out)
{
    *out << action.name;
}

ListFilter earlierFilter()
{
    ListFilter filter;
    filter.query = u"vorher"_s;
    return filter;
}

ListFilter monthCompleted(VisitGroupingMode grouping = VisitGroupingMode::Date)
{
    ListFilter filter;
    filter.period = PeriodSelection(PeriodPreset::Month);
    filter.statuses = {u"completed"_s};
    filter.grouping = grouping;
    return filter;
}

ListFilter ofSpecies(SpeciesFilter species)
{
    ListFilter filter;
    filter.species = species;
    return filter;
}

ListFilter thisWeek()
{
    ListFilter filter;
    filter.period = PeriodSelection(PeriodPreset::Week);
    return filter;
}

ListFilter undatedOnly()
{
    ListFilter filter;
    filter.undatedOnly = true;
    return filter;
}

std::function<void(OverviewModel &)> tile(OverviewModel::Tile tile)
{
    return [tile](OverviewModel &model) { model.openTile(tile); };
}

std::function<void(OverviewModel &)> shortcut(OverviewModel::Shortcut shortcut)
{
    return [shortcut](OverviewModel &model) { model.runShortcut(shortcut); };
}

void openVisit(OverviewModel &model)
{
    model.openVisit(overviewVisitID);
}

using Tile = OverviewModel::Tile;
using Shortcut = OverviewModel::Shortcut;

const OverviewAction overviewActions[] = {
    {.name = "CompletedTile", .run = tile(Tile::Completed), .filter = {{ListKind::Visits, monthCompleted()}},
     .returnSection = SidebarSection::Overview, .section = SidebarSection::Visits},
    {.name = "TipsTile", .run = tile(Tile::Tips), .filter = {{ListKind::Visits, monthCompleted()}},
     .returnSection = SidebarSection::Overview, .section = SidebarSection::Visits},
    {.name = "ClientsTileGroupsByClient", .run = tile(Tile::ClientsAndPets),
     .filter = {{ListKind::Visits, monthCompleted(VisitGroupingMode::Clients)}},
     .returnSection = SidebarSection::Overview, .section = SidebarSection::Visits},
    {.name = "TileWithoutNavigationOnlySetsTheReturn", .run = tile(Tile::Revenue), .withNavigation = false,
     .returnSection = SidebarSection::Overview},
    {.name = "TileWithoutListStateDoesNothing", .run = tile(Tile::Revenue), .withListState = false},
    {.name = "OpenVisit", .run = openVisit, .filter = {{ListKind::Visits, ListFilter()}},
     .returnSection = SidebarSection::Overview, .section = SidebarSection::Visits,
     .selection = DetailRoute::visit(overviewVisitID)},
    {.name = "OpenVisitWithoutNavigationDoesNothing", .run = openVisit, .withNavigation = false},
    {.name = "AllClientsKeepsTheReturn", .run = shortcut(Shortcut::AllClients),
     .filter = {{ListKind::Clients, ListFilter()}}, .section = SidebarSection::Clients},
    {.name = "Dogs", .run = shortcut(Shortcut::Dogs), .filter = {{ListKind::Pets, ofSpecies(SpeciesFilter::Dog)}},
     .section = SidebarSection::Pets},
    {.name = "Cats", .run = shortcut(Shortcut::Cats), .filter = {{ListKind::Pets, ofSpecies(SpeciesFilter::Cat)}},
     .section = SidebarSection::Pets},
    {.name = "CatsWithoutNavigationDoNothing", .run = shortcut(Shortcut::Cats), .withNavigation = false},
    {.name = "VisitsThisWeek", .run = shortcut(Shortcut::VisitsThisWeek),
     .filter = {{ListKind::Visits, thisWeek()}}, .returnSection = SidebarSection::Overview,
     .section = SidebarSection::Visits},
    {.name = "UndatedVisits", .run = shortcut(Shortcut::UndatedVisits),
     .filter = {{ListKind::Visits, undatedOnly()}}, .returnSection = SidebarSection::Overview,
     .section = SidebarSection::Visits},
    {.name = "UndatedVisitsWithoutNavigationOnlySetTheReturn", .run = shortcut(Shortcut::UndatedVisits),
     .withNavigation = false, .returnSection = SidebarSection::Overview},
    {.name = "Statistics", .run = shortcut(Shortcut::Statistics), .section = SidebarSection::Statistics},
    {.name = "StatisticsNeedsOnlyTheNavigation", .run = shortcut(Shortcut::Statistics), .withListState = false,
     .section = SidebarSection::Statistics},
};

class OverviewActions : public OverviewFixture, public testing::WithParamInterface<OverviewAction>
{
};

} // namespace

TEST_P(OverviewActions, Table)
{
    for (const ListKind kind : {ListKind::Clients, ListKind::Pets, ListKind::Visits})
        listState.setFilter(kind, earlierFilter());
    const OverviewAction &action = GetParam();
    action.run(overview(action.withListState, action.withNavigation));

    for (const ListKind kind : {ListKind::Clients, ListKind::Pets, ListKind::Visits}) {
        const bool written = action.filter && action.filter->first == kind;
        EXPECT_EQ(listState.filter(kind), written ? action.filter->second : earlierFilter()) << int(kind);
    }
    EXPECT_EQ(listState.returnSection(), action.returnSection);
    EXPECT_EQ(navigation.section(), action.section);
    EXPECT_EQ(navigation.selection(), action.selection);
}

INSTANTIATE_TEST_SUITE_P(Actions, OverviewActions, testing::ValuesIn(overviewActions),
                         [](const testing::TestParamInfo<OverviewAction> &row) { return row.param.name; });
