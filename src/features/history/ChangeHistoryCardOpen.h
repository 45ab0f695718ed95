#pragma once

#include "domain/history/ChangeHistoryCardLink.h"
#include "domain/navigation/DetailRoute.h"

class ListStateStore;
class MainNavigation;

/** How a history entry's card is shown in the main window. */
class ChangeHistoryCardOpen
{
public:
    ChangeHistoryCardOpen() = delete;

    static DetailRoute route(const ChangeHistoryCardLink &link);
    /**
     * Switches to the card's list with that list's filter reset, so no search hides the card,
     * and selects it. Nothing without a main window's navigation.
     */
    static void open(const DetailRoute &route, MainNavigation *navigation, ListStateStore *listState);
};
