/*
 * Turns a history card's link into a detail route and brings that route up in the main window.
 * open() derives the list and the sidebar section from the route's kind, resets the filter, then
 * switches the section and selects the entry.
 */
#include "features/history/ChangeHistoryCardOpen.h"

#include "domain/lists/ListFilter.h"
#include "domain/lists/ListKind.h"
#include "features/lists/ListStateStore.h"
#include "features/shared/navigation/MainNavigation.h"

DetailRoute ChangeHistoryCardOpen::route(const ChangeHistoryCardLink &link)
{
    switch (link.kind()) {
    case ChangeHistoryCardLink::Kind::Client:
        return DetailRoute::client(link.id());
    case ChangeHistoryCardLink::Kind::Pet:
        return DetailRoute::pet(link.id());
    case ChangeHistoryCardLink::Kind::Visit:
        // Visits share the return after the switch, which also gives the function a result on
        // every path.
        break;
    }
    return DetailRoute::visit(link.id());
}

void ChangeHistoryCardOpen::open(const DetailRoute &route, MainNavigation *navigation,
                                 ListStateStore *listState)
{
    if (!navigation)
        return;
    // Visits are the starting choice, so a route that is neither a client nor a pet opens in the
    // visits list.
    ListKind list = ListKind::Visits;
    SidebarSection section = SidebarSection::Visits;
    if (route.kind() == DetailRoute::Kind::Client) {
        list = ListKind::Clients;
        section = SidebarSection::Clients;
    } else if (route.kind() == DetailRoute::Kind::Pet) {
        list = ListKind::Pets;
        section = SidebarSection::Pets;
    }
    // Done before the selection, so the entry is not selected in a list that still filters it out.
    // Without a store the navigation still goes ahead.
    if (listState)
        listState->setFilter(list, ListFilter());
    navigation->selectSection(section, false);
    navigation->selectEntry(route, false);
}
