#pragma once

#include "features/shared/menus/MenuEntry.h"

#include "domain/navigation/DetailRoute.h"

#include <functional>

class QWidget;

/** "Öffnen" (only with an open action) and "In neuem Fenster öffnen" for a card's route. */
class CardOpenMenuItems
{
public:
    CardOpenMenuItems() = delete;

    /** openWindow: the window's open-window action; without one the entry does nothing. */
    static QList<MenuEntry> entries(const DetailRoute &route, std::function<void()> open,
                                    std::function<void(const DetailRoute &)> openWindow);
    /** Takes the open-window action from the environment of view. */
    static void addTo(QMenu *menu, const QWidget *view, const DetailRoute &route,
                      std::function<void()> open = {});
};
