#pragma once

#include "engine/transport/QtSyncSocket.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QString>

#include <vector>

/** Connections that finished an answer and may carry the next request to the same server. */
class QtSyncConnectionPool
{
public:
    /**
     * An open connection to `server` on which nothing has arrived since its last answer, or none;
     * stale ones are closed on the way.
     */
    QtSyncSocket take(const QString &server);
    void put(const QString &server, QtSyncSocket socket);

private:
    struct Idle
    {
        QString server;
        QtSyncSocket socket;
        QElapsedTimer since;
        /** What the system had taken in when the answer ended; any byte more answers nothing. */
        qint64 bytesReceived = -1;

        bool usable() const;
    };
    std::vector<Idle> m_idle;
};
