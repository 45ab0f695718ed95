#pragma once

#include <memory>

class QSslSocket;

/** Closes and frees a connection once the event loop is back; its signals reach nobody. */
struct QtSyncSocketCloser
{
    void operator()(QSslSocket *socket) const;
};
using QtSyncSocket = std::unique_ptr<QSslSocket, QtSyncSocketCloser>;
