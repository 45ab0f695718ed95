#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <utility>

class QUrl;

/** What a route of the test server answers, faults included. */
struct TestSyncResponse
{
    enum class Fault {
        none,
        /** Closes the connection without a word once the request is read whole. */
        dropConnection,
        /** Keeps the connection open and never answers. */
        neverAnswer,
    };

    int status = 200;
    /** Sent as written; Content-Length and Connection are added. */
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;
    /** Above 0, the body follows the head a byte at a time, one every so many milliseconds. */
    int dripIntervalMs = 0;
    Fault fault = Fault::none;

    static TestSyncResponse json(int status, QByteArray body);
    static TestSyncResponse redirect(int status, const QUrl &location);
    static TestSyncResponse malformedJson();
    static TestSyncResponse oversized(qint64 bytes);
    static TestSyncResponse failing(Fault fault);

    TestSyncResponse withHeader(QByteArray name, QByteArray value) const;
    TestSyncResponse withRetryAfter(int seconds) const;
    TestSyncResponse withDelay(int milliseconds) const;
    TestSyncResponse withDrip(int intervalMs) const;
};
