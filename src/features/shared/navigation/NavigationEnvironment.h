#pragma once

#include "domain/navigation/DetailRoute.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

class ListStateStore;
class MainNavigation;
class QWidget;

/**
 * What a window hands the views inside it for moving between cards: the main window's
 * navigation and list state, a card window's own stack, and the action that opens a card in a
 * window of its own. A view finds them through its ancestors; for each value the nearest one that sets it wins.
 */
class NavigationEnvironment : public QObject
{
    Q_OBJECT

public:
    using RouteAction = std::function<void(const DetailRoute &)>;

    /** Sets the environment of root and everything inside it; root owns it. */
    static NavigationEnvironment *install(QWidget *root);

    void setMainNavigation(MainNavigation *navigation);
    /** The open store's list filters; only the main window has them. */
    void setListState(ListStateStore *listState);
    /** Inside a card window: appends a route to that window's card stack. */
    void setCardWindowPush(RouteAction push) { m_cardWindowPush = std::move(push); }
    void setOpenWindow(RouteAction open) { m_openWindow = std::move(open); }

    /** The values seen from view; each may be absent. */
    struct Values
    {
        MainNavigation *mainNavigation = nullptr;
        ListStateStore *listState = nullptr;
        RouteAction cardWindowPush;
        RouteAction openWindow;
    };
    static Values of(const QWidget *view);

private:
    explicit NavigationEnvironment(QWidget *root);

    QPointer<MainNavigation> m_mainNavigation;
    QPointer<ListStateStore> m_listState;
    RouteAction m_cardWindowPush;
    RouteAction m_openWindow;
};
