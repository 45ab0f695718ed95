/*
 * Walks through the real window and checks that empty lists say why they are empty: one without
 * any records, one whose filter matches nothing, and a change history narrowed to an area without
 * entries. The steps build on each other in a single window, as the client and the dog added for
 * the pet list are also what fills the history later.
 */
#include "FlowWindow.h"

#include "features/clients/ClientListView.h"
#include "features/history/ChangeHistoryModel.h"
#include "features/history/ChangeHistoryView.h"
#include "features/lists/ListScreenModel.h"
#include "features/pets/PetListView.h"
#include "features/session/AppDependencies.h"
#include "features/settings/AppDiagnosticsView.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "repositories/CRMRepository.h"

#include "features/LayoutChecks.h"

#include <QtWidgets/QPushButton>

using namespace Qt::StringLiterals;

namespace {

/** Waits until the user sees the empty state with this title, over the list it stands for. */
[[nodiscard]] bool seenWithTitle(const ContentUnavailableView &empty, const QString &title)
{
    // Title and visibility are asked together, since the same widget may still be showing another
    // text while the list reloads.
    if (FlowWindow::waitFor([&] { return LayoutChecks::seen(empty) && empty.title() == title; }))
        return true;
    ADD_FAILURE() << "not seen: " << title.toStdString() << " (shown: " << empty.title().toStdString() << ", "
                  << empty.isVisible() << ")";
    return false;
}

TEST(EmptyStatesFlow, EmptyListsAndAFilterThatLeavesNothingSaySoInTheWindow)
{
    FlowWindow flow;
    ASSERT_TRUE(flow.goTo(SidebarSection::Clients));
    auto *clients = flow.page<ClientListView>();
    ASSERT_NE(clients, nullptr);
    ASSERT_TRUE(seenWithTitle(*clients->overlay(), u"Noch keine Kunden"_s));
    // A list with no records at all offers a button as well, and it must be really visible, not
    // merely exist.
    ASSERT_NE(clients->overlay()->actionButton(), nullptr);
    EXPECT_TRUE(LayoutChecks::seen(*clients->overlay()->actionButton()));

    // A dog, and the pet list narrowed to cats.
    flow.addClientWithDog(u"Anna Berger"_s, u"Bello"_s);
    ASSERT_TRUE(flow.goTo(SidebarSection::Pets));
    auto *pets = flow.page<PetListView>();
    ASSERT_NE(pets, nullptr);
    // The filter is copied, changed in one field and set again, so its other settings stay as they
    // were.
    ListFilter cats = pets->model().filter();
    cats.species = SpeciesFilter::Cat;
    pets->model().setFilter(cats);
    ASSERT_TRUE(seenWithTitle(*pets->overlay(), u"Keine passenden Tiere"_s));

    // The history holds only changes of clients and pets; its visits are none.
    ASSERT_NE(flow.openSettings<AppDiagnosticsView>(AppDiagnosticsView::navigationTitle()), nullptr);
    FlowWindow::click(FlowWindow::waitForWidget<QPushButton>(u"openChangeHistory"_s));
    ChangeHistoryView *history = nullptr;
    // The view is looked up anew at each poll because it opens only after the click. Waiting for
    // the end of the reading and for at least one entry makes sure that the emptiness further down
    // comes from the filter.
    ASSERT_TRUE(FlowWindow::waitFor([&] {
        history = FlowWindow::shownOf<ChangeHistoryView>();
        return history && !history->model().isReadingLocal() && !history->model().visibleLocal().isEmpty();
    }));
    // The counterpart to the last check: with entries to show, the empty state has to stay hidden.
    EXPECT_FALSE(history->emptyState()->isVisible());
    ChangeHistoryFilter visits = history->model().filter();
    visits.area = ChangeHistoryArea::Visits;
    history->model().setFilter(visits);
    ASSERT_TRUE(seenWithTitle(*history->emptyState(), u"Keine Einträge für diese Suche / diesen Filter."_s));
}

} // namespace
