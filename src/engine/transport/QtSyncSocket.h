#pragma once

#include <QtCore/QtGlobal>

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

/**
 * Every byte the system has taken in on the connection so far, or -1 when it does not say.
 * Bytes Qt has handed on to TLS's own buffer, such as the head of a record whose rest is still
 * on its way, show in no buffer of Qt's and no longer in the socket; they show here.
 */
qint64 qtSyncSocketBytesReceived(const QSslSocket &socket);
