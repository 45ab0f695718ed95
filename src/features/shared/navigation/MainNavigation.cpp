/*
 * Holds section, selection and card path as a hierarchy: a change higher up empties what lies
 * below it. The two select methods decide whether a change is accepted, and the private setters
 * store it and signal only on a difference. A refused clearing touches none of the three and
 * raises a token instead.
 */
#include "features/shared/navigation/MainNavigation.h"

MainNavigation::MainNavigation(std::optional<SidebarSection> section, QObject *parent)
    : QObject(parent)
    , m_section(section)
{
}

void MainNavigation::selectSection(std::optional<SidebarSection> section, bool allowsClearing)
{
    if (!section && !allowsClearing) {
        keepSelection();
        return;
    }
    // An empty section does not return here even if it was already empty, so an allowed clearing
    // still empties selection and path.
    if (section && section == m_section)
        return;
    // Each setter signals at once, so a directly connected receiver of sectionChanged still sees
    // the old selection and path.
    setSection(section);
    setSelection(std::nullopt);
    setDetailPath({});
}

void MainNavigation::selectEntry(std::optional<DetailRoute> route, bool allowsClearing)
{
    if (!route && !allowsClearing) {
        keepSelection();
        return;
    }
    if (route && route == m_selection)
        return;
    setSelection(route);
    setDetailPath({});
}

void MainNavigation::goBack()
{
    if (m_detailPath.isEmpty())
        return;
    m_detailPath.removeLast();
    Q_EMIT detailPathChanged();
}

void MainNavigation::push(const DetailRoute &route)
{
    m_detailPath.append(route);
    Q_EMIT detailPathChanged();
}

void MainNavigation::setDetailPath(const QList<DetailRoute> &path)
{
    if (path == m_detailPath)
        return;
    m_detailPath = path;
    Q_EMIT detailPathChanged();
}

void MainNavigation::setSection(std::optional<SidebarSection> section)
{
    if (section == m_section)
        return;
    m_section = section;
    Q_EMIT sectionChanged();
}

void MainNavigation::setSelection(std::optional<DetailRoute> route)
{
    if (route == m_selection)
        return;
    m_selection = route;
    Q_EMIT selectionChanged();
}

void MainNavigation::keepSelection()
{
    ++m_keptSelectionToken;
    Q_EMIT keptSelectionTokenChanged();
}

#include "moc_MainNavigation.cpp"
