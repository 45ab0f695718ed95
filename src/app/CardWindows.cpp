#include "app/CardWindows.h"

#include "app/CardWindowRoot.h"
#include "app/WindowGeometry.h"
#include "features/session/AppSession.h"

CardWindows::CardWindows(AppSession *session, QObject *parent)
    : QObject(parent), m_session(session)
{
}

CardWindows::~CardWindows()
{
    closeAll();
}

void CardWindows::open(const DetailRoute &route)
{
    CardWindowRoot *existing = window(route);
    // A window that was closed waits for its deletion; a new one takes its place.
    if (existing && existing->isVisible()) {
        existing->show();
        existing->raise();
        existing->activateWindow();
        return;
    }
    auto *created = new CardWindowRoot(route, m_session, [this](const DetailRoute &other) {
        open(other);
    });
    created->setAttribute(Qt::WA_DeleteOnClose);
    WindowGeometry::restore(*created, created->keptGeometry(), CardWindowRoot::defaultSize);
    QList<const QWidget *> sameKind;
    for (const CardWindowRoot *other : std::as_const(m_windows)) {
        if (other->isVisible() && other->route() && other->route()->kind() == route.kind())
            sameKind.append(other);
    }
    WindowGeometry::cascade(*created, sameKind);
    m_windows.insert(route, created);
    connect(created, &QObject::destroyed, this, [this, route, created] {
        // A closed window may still be on its way out when its successor has taken its place.
        if (m_windows.value(route) == created)
            m_windows.remove(route);
    });
    created->show();
}

CardWindowRoot *CardWindows::window(const DetailRoute &route) const
{
    return m_windows.value(route);
}

void CardWindows::closeAll()
{
    const QList<CardWindowRoot *> windows = m_windows.values();
    for (const CardWindowRoot *window : windows) {
        // Those closed before kept their frame then.
        if (window->isVisible())
            window->keepGeometry();
    }
    qDeleteAll(windows);
}

#include "moc_CardWindows.cpp"
