/*
 * Closes TLS sockets and asks the kernel, beyond Qt's buffers, whether a kept one has stayed
 * silent.
 */
#include "engine/transport/QtSyncSocket.h"

#include <QtNetwork/QSslSocket>

#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstddef>

void QtSyncSocketCloser::operator()(QSslSocket *socket) const
{
    socket->abort();
    // The closer can run inside a signal of this very socket, so deletion must wait.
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
    // Zero timeout, so no wait; events and a failed poll (-1) both mean not idle.
    return ::poll(&descriptor, 1, 0) == 0;
}

qint64 qtSyncSocketBytesReceived(const QSslSocket &socket)
{
    tcp_info info{};
    socklen_t length = sizeof(info);
    // An older kernel may fill in less of the struct, leaving the field unset.
    if (::getsockopt(int(socket.socketDescriptor()), IPPROTO_TCP, TCP_INFO, &info, &length) != 0
        || length < offsetof(tcp_info, tcpi_bytes_received) + sizeof(info.tcpi_bytes_received))
        return -1;
    return qint64(info.tcpi_bytes_received);
}
