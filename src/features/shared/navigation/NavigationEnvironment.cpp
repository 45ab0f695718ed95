/*
 * Attaches navigation values to a widget as a child object and finds them by walking from a view
 * up through its parents. install makes sure a widget carries such an object, the setters fill it,
 * and of merges what it meets on the way. The result is not cached, so it reflects the parents and
 * values at the time of the call.
 */
#include "features/shared/navigation/NavigationEnvironment.h"

#include "features/lists/ListStateStore.h"
#include "features/shared/navigation/MainNavigation.h"

#include <QtWidgets/QWidget>

NavigationEnvironment::NavigationEnvironment(QWidget *root) : QObject(root) {}

NavigationEnvironment *NavigationEnvironment::install(QWidget *root)
{
    if (auto *existing = root->findChild<NavigationEnvironment *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new NavigationEnvironment(root);
}

void NavigationEnvironment::setMainNavigation(MainNavigation *navigation)
{
    m_mainNavigation = navigation;
}

void NavigationEnvironment::setListState(ListStateStore *listState)
{
    m_listState = listState;
}

NavigationEnvironment::Values NavigationEnvironment::of(const QWidget *view)
{
    Values values;
    for (const QWidget *widget = view; widget; widget = widget->parentWidget()) {
        const auto *environment =
            widget->findChild<NavigationEnvironment *>(QString(), Qt::FindDirectChildrenOnly);
        if (!environment)
            continue;
        // Each value is filled separately: an inner environment that sets only openWindow still
        // lets mainNavigation come from one further out. A QPointer whose object was destroyed
        // reads as null, so the search goes on outward.
        if (!values.mainNavigation)
            values.mainNavigation = environment->m_mainNavigation;
        if (!values.listState)
            values.listState = environment->m_listState;
        if (!values.cardWindowPush)
            values.cardWindowPush = environment->m_cardWindowPush;
        if (!values.openWindow)
            values.openWindow = environment->m_openWindow;
    }
    return values;
}

#include "moc_NavigationEnvironment.cpp"
