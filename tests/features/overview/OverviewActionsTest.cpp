/*
 * Runs the start page model's tiles, shortcuts and visit opening against a known starting state
 * and compares what they leave behind. Each table row pairs a callable with its expected outcome,
 * and one parameterised test plays every row: it fills all three list filters, builds the model
 * with or without its collaborators, runs the action, then checks filters, return section, section
 * and selection. The row defaults equal the fixture's starting state, so a row names only what its
 * action is expected to change.
 */
#include "OverviewFixture.h"

#include <functional>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// This test adds no visit with this id: the OpenVisit row checks only that the id arrives in the
// selected route.
const QUuid overviewVisitID = QUuid::fromString(u"00000000-0000-4000-8000-0000000000a1"_s);

/** One action of the page and what it leaves in the list state and the navigation. */
struct OverviewAction
{
    // Becomes part of the test's name, so it must be unique in the table and consist of letters,
    // digits and underscores.
    const char *name;
    std::function<void(OverviewModel &)> run;
    // When false, the model gets a null pointer instead of the fixture's object. The fixture's
    // object is still checked afterwards and must then be unchanged.
    bool withListState = true;
    bool withNavigation = true;
    /** The one list whose filter the action writes, and that filter. */
    std::optional<std::pair<ListKind, ListFilter>> filter = std::nullopt;
    // Statistics is what the fixture sets beforehand, so leaving this default means the action
    // must not touch the return section.
    std::optional<SidebarSection> returnSection = SidebarSection::Statistics;
    std::optional<SidebarSection> section = SidebarSection::Overview;
    std::optional<DetailRoute> selection = std::nullopt;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OverviewAction. Without it a failing row would be printed as raw bytes.
void PrintTo(const OverviewAction &action, std::ostream *out)
{
    *out << action.name;
}

// Must differ from a default ListFilter. AllClients and OpenVisit write an empty filter, and only
// a non-empty earlier one tells a reset list from an untouched one.
ListFilter actionEarlierFilter()
{
    ListFilter filter;
    filter.query = u"vorher"_s;
    return filter;
}

ListFilter actionMonthCompleted(VisitGroupingMode grouping = VisitGroupingMode::Date)
{
    ListFilter filter;
    filter.period = PeriodSelection(PeriodPreset::Month);
    filter.statuses = {u"completed"_s};
    filter.grouping = grouping;
    return filter;
}

ListFilter actionOfSpecies(SpeciesFilter species)
{
    ListFilter filter;
    filter.species = species;
    return filter;
}

ListFilter actionThisWeek()
{
    ListFilter filter;
    filter.period = PeriodSelection(PeriodPreset::Week);
    return filter;
}

ListFilter actionUndatedOnly()
{
    ListFilter filter;
    filter.undatedOnly = true;
    return filter;
}

// The tile is captured by value because the returned callable lives on in the table long after
// this call has ended.
std::function<void(OverviewModel &)> actionTile(OverviewModel::Tile tile)
{
    return [tile](OverviewModel &model) { model.openTile(tile); };
}

std::function<void(OverviewModel &)> actionShortcut(OverviewModel::Shortcut shortcut)
{
    return [shortcut](OverviewModel &model) { model.runShortcut(shortcut); };
}

void actionOpenVisit(OverviewModel &model)
{
    model.openVisit(overviewVisitID);
}

using ActionTile = OverviewModel::Tile;
using ActionShortcut = OverviewModel::Shortcut;

// Designated initialisers must follow the order of the struct's fields. As an example,
// CompletedTile expects the visits filter to become month plus completed, while the clients and
// pets filters keep the earlier query.
const OverviewAction overviewActions[] = {
    {.name = "CompletedTile", .run = actionTile(ActionTile::Completed),
     .filter = {{ListKind::Visits, actionMonthCompleted()}},
     .returnSection = SidebarSection::Overview, .section = SidebarSection::Visits},
    {.name = "TipsTile", .run = actionTile(ActionTile::Tips), .filter = {{ListKind::Visits, actionMonthCompleted()}},
     .returnSection = SidebarSection::Overview, .section = SidebarSection::Visits},
    {.name = "ClientsTileGroupsByClient", .run = actionTile(ActionTile::ClientsAndPets),
     .filter = {{ListKind::Visits, actionMonthCompleted(VisitGroupingMode::Clients)}},
     .returnSection = SidebarSection::Overview, .section = SidebarSection::Visits},
    {.name = "TileWithoutNavigationOnlySetsTheReturn", .run = actionTile(ActionTile::Revenue),
     .withNavigation = false, .returnSection = SidebarSection::Overview},
    {.name = "TileWithoutListStateDoesNothing", .run = actionTile(ActionTile::Revenue), .withListState = false},
    {.name = "OpenVisit", .run = actionOpenVisit, .filter = {{ListKind::Visits, ListFilter()}},
     .returnSection = SidebarSection::Overview, .section = SidebarSection::Visits,
     .selection = DetailRoute::visit(overviewVisitID)},
    {.name = "OpenVisitWithoutNavigationDoesNothing", .run = actionOpenVisit, .withNavigation = false},
    {.name = "AllClientsKeepsTheReturn", .run = actionShortcut(ActionShortcut::AllClients),
     .filter = {{ListKind::Clients, ListFilter()}}, .section = SidebarSection::Clients},
    {.name = "Dogs", .run = actionShortcut(ActionShortcut::Dogs),
     .filter = {{ListKind::Pets, actionOfSpecies(SpeciesFilter::Dog)}}, .section = SidebarSection::Pets},
    {.name = "Cats", .run = actionShortcut(ActionShortcut::Cats),
     .filter = {{ListKind::Pets, actionOfSpecies(SpeciesFilter::Cat)}}, .section = SidebarSection::Pets},
    {.name = "CatsWithoutNavigationDoNothing", .run = actionShortcut(ActionShortcut::Cats), .withNavigation = false},
    {.name = "VisitsThisWeek", .run = actionShortcut(ActionShortcut::VisitsThisWeek),
     .filter = {{ListKind::Visits, actionThisWeek()}}, .returnSection = SidebarSection::Overview,
     .section = SidebarSection::Visits},
    {.name = "UndatedVisits", .run = actionShortcut(ActionShortcut::UndatedVisits),
     .filter = {{ListKind::Visits, actionUndatedOnly()}}, .returnSection = SidebarSection::Overview,
     .section = SidebarSection::Visits},
    {.name = "UndatedVisitsWithoutNavigationOnlySetTheReturn", .run = actionShortcut(ActionShortcut::UndatedVisits),
     .withNavigation = false, .returnSection = SidebarSection::Overview},
    {.name = "Statistics", .run = actionShortcut(ActionShortcut::Statistics), .section = SidebarSection::Statistics},
    {.name = "StatisticsNeedsOnlyTheNavigation", .run = actionShortcut(ActionShortcut::Statistics),
     .withListState = false, .section = SidebarSection::Statistics},
};

class OverviewActions : public OverviewFixture, public testing::WithParamInterface<OverviewAction>
{
};

} // namespace

TEST_P(OverviewActions, Table)
{
    for (const ListKind kind : {ListKind::Clients, ListKind::Pets, ListKind::Visits})
        listState.setFilter(kind, actionEarlierFilter());
    const OverviewAction &action = GetParam();
    // This has to be the test's first call of overview(), since the two flags count only when the
    // model is created.
    action.run(overview(action.withListState, action.withNavigation));

    for (const ListKind kind : {ListKind::Clients, ListKind::Pets, ListKind::Visits}) {
        // The check for a filter comes first because dereferencing an empty optional is undefined.
        // A row without a filter therefore expects the earlier one in all three lists.
        const bool written = action.filter && action.filter->first == kind;
        EXPECT_EQ(listState.filter(kind), written ? action.filter->second : actionEarlierFilter()) << int(kind);
    }
    EXPECT_EQ(listState.returnSection(), action.returnSection);
    EXPECT_EQ(navigation.section(), action.section);
    EXPECT_EQ(navigation.selection(), action.selection);
}

// The last argument names tests after their rows, giving for example
// Actions/OverviewActions.Table/Dogs instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Actions, OverviewActions, testing::ValuesIn(overviewActions),
                         [](const testing::TestParamInfo<OverviewAction> &row) { return row.param.name; });
