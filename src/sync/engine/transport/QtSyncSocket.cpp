/*
 * Aborts a socket at once and leaves its deletion to the event loop.
 */
#include "sync/engine/transport/QtSyncSocket.h"

#include <QtNetwork/QSslSocket>

void QtSyncSocketCloser::operator()(QSslSocket *socket) const
{
    socket->abort();
    socket->deleteLater();
}
