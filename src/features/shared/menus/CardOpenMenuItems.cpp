/*
 * Builds one or two menu entries for a card and leaves turning them into real actions to
 * MenuEntry::fill(). addTo() reads the open-window action while it fills the menu, so the entry
 * keeps the action found then.
 */
#include "features/shared/menus/CardOpenMenuItems.h"

#include "features/shared/navigation/NavigationEnvironment.h"

using namespace Qt::StringLiterals;

QList<MenuEntry> CardOpenMenuItems::entries(const DetailRoute &route, std::function<void()> open,
                                            std::function<void(const DetailRoute &)> openWindow)
{
    QList<MenuEntry> result;
    // Tested before wrapping, because the entry would otherwise always look runnable and calling
    // an empty std::function throws.
    if (open)
        result.append(MenuEntry::action(u"Öffnen"_s, std::move(open)));
    result.append(MenuEntry::action(u"In neuem Fenster öffnen"_s,
                                    [route, openWindow = std::move(openWindow)] {
                                        if (openWindow)
                                            openWindow(route);
                                    }));
    return result;
}

void CardOpenMenuItems::addTo(QMenu *menu, const QWidget *view, const DetailRoute &route,
                              std::function<void()> open)
{
    MenuEntry::fill(menu, entries(route, std::move(open), NavigationEnvironment::of(view).openWindow));
}
