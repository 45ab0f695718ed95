#include "sync/engine/transport/QtSyncConnectionPool.h"

#include <QtNetwork/QSslSocket>

#include <algorithm>

namespace {

// A kept connection is used again only this soon: servers close idle ones after a few seconds,
// and a request written into a connection the server is closing would be lost, not re-sent.
constexpr qint64 qtSyncKeptConnectionMs = 2000;

} // namespace

QtSyncSocket QtSyncConnectionPool::take(const QString &server)
{
    QtSyncSocket found;
    std::erase_if(m_idle, [&](Idle &idle) {
        const bool usable = idle.since.elapsed() < qtSyncKeptConnectionMs
            && idle.socket->state() == QAbstractSocket::ConnectedState
            && idle.socket->isEncrypted() && idle.socket->bytesAvailable() == 0;
        if (!usable)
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
    std::erase_if(m_idle, [](const Idle &idle) {
        return idle.since.elapsed() >= qtSyncKeptConnectionMs
            || idle.socket->state() != QAbstractSocket::ConnectedState;
    });
    Idle idle{server, std::move(socket), {}};
    idle.since.start();
    m_idle.push_back(std::move(idle));
}
