#pragma once

#include <memory>

class QSslSocket;

/** Closes and frees a connection once the event loop is back; its signals reach nobody. */
struct QtSyncSocketCloser
{
    void operator()(QSslSocket *socket) const;
};
using QtSyncSocket = std::unique_ptr<QSslSocket, QtSyncSocketCloser>;

/**
 * True while the connection is open and encrypted and nothing has arrived on it, looked for in
 * the socket itself too: Qt learns of bytes and of the server's close only in a later turn of
 * the event loop.
 */
bool qtSyncSocketIdle(const QSslSocket &socket);
