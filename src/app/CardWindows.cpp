#include "app/CardWindows.h"

#include "app/CardWindowRoot.h"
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
    m_windows.insert(route, created);
    connect(created, &QObject::destroyed, this, [this, route, raw = static_cast<QObject *>(created)] {
        const auto found = m_windows.constFind(route);
        if (found != m_windows.cend() && (found->isNull() || static_cast<QObject *>(found->data()) == raw))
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
    const QList<QPointer<CardWindowRoot>> windows = m_windows.values();
    for (const QPointer<CardWindowRoot> &window : windows) {
        if (window)
            delete window.data();
    }
    m_windows.clear();
}
