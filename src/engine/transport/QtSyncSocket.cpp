#include "engine/transport/QtSyncSocket.h"

#include <QtNetwork/QSslSocket>

#include <poll.h>

void QtSyncSocketCloser::operator()(QSslSocket *socket) const
{
    socket->abort();
    socket->deleteLater();
}

bool qtSyncSocketIdle(const QSslSocket &socket)
{
    if (socket.state() != QAbstractSocket::ConnectedState || !socket.isEncrypted()
        || socket.error() != QAbstractSocket::UnknownSocketError || socket.bytesAvailable() > 0
        || socket.encryptedBytesAvailable() > 0)
        return false;
    // Readable means bytes or the server's close; either way the connection is done with.
    pollfd descriptor{int(socket.socketDescriptor()), POLLIN, 0};
    return ::poll(&descriptor, 1, 0) == 0;
}
