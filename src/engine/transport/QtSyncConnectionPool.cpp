#include "engine/transport/QtSyncConnectionPool.h"

#include <QtNetwork/QSslSocket>

#include <algorithm>

namespace {

// A kept connection is used again only this soon: servers close idle ones after a few seconds,
// and a request written into a connection the server is closing would be lost, not re-sent.
constexpr qint64 qtSyncKeptConnectionMs = 2000;

} // namespace

bool QtSyncConnectionPool::Idle::usable() const
{
    return since.elapsed() < qtSyncKeptConnectionMs && qtSyncSocketIdle(*socket)
        && qtSyncSocketBytesReceived(*socket) == bytesReceived;
}

QtSyncSocket QtSyncConnectionPool::take(const QString &server)
{
    QtSyncSocket found;
    std::erase_if(m_idle, [&](Idle &idle) {
        if (!idle.usable())
            return true;
        if (found || idle.server != server)
            return false;
        found = std::move(idle.socket);
        return true;
    });
    return found;
}

void QtSyncConnectionPool::put(const QString &server, QtSyncSocket socket)
{
    std::erase_if(m_idle, [](const Idle &idle) { return !idle.usable(); });
    const qint64 received = qtSyncSocketBytesReceived(*socket);
    Idle idle{server, std::move(socket), {}, received};
    idle.since.start();
    m_idle.push_back(std::move(idle));
}
