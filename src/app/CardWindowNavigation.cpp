/*
 * Keeps a fixed root route and a list of routes pushed over it, and emits pathChanged after each
 * actual change; going back can empty the list but not remove the root.
 */
#include "app/CardWindowNavigation.h"

CardWindowNavigation::CardWindowNavigation(const DetailRoute &root, QObject *parent)
    : QObject(parent), m_root(root)
{
}

void CardWindowNavigation::setPath(const QList<DetailRoute> &path)
{
    if (path == m_path)
        return;
    m_path = path;
    Q_EMIT pathChanged();
}

void CardWindowNavigation::push(const DetailRoute &route)
{
    m_path.append(route);
    Q_EMIT pathChanged();
}

void CardWindowNavigation::goBack()
{
    if (m_path.isEmpty())
        return;
    m_path.removeLast();
    Q_EMIT pathChanged();
}

#include "moc_CardWindowNavigation.cpp"
