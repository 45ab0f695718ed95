#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <optional>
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
        /**
         * Answers 408 Request Timeout and closes the connection with TLS close_notify, as a
         * server does that gave up waiting on an idle connection just as the request came: the
         * request was not taken, so requests() leaves it out and timedOutCount() counts it.
         */
        requestTimeout,
        /**
         * Answers as usual, keeps the connection, and once the next request begins to arrive on
         * it writes `stray` first and reads nothing more from it: bytes after a complete answer
         * that were still on their way when the client wrote its next request. That request is
         * never read whole, so requests() does not keep it.
         */
        strayAfterAnswer,
        /**
         * Answers as usual, keeps the connection and writes `stray` right after the answer,
         * before any further request: in the same write, or in one of its own once the answer
         * has left when `strayApart` is set. Later requests on the connection are answered.
         */
        strayRightAfterAnswer,
    };

    /** How the connection ends after the answer. */
    enum class Ending {
        /** Kept when the server keeps connections, else closed with TLS close_notify. */
        asTheServerDoes,
        /** TLS close_notify, then TCP's close. */
        closeNotify,
        /** TCP's close without TLS close_notify, as a middlebox that cuts the line does. */
        tcpClose,
    };

    int status = 200;
    /** Sent as written; Content-Length and Connection are added. */
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;
    /** Above 0, the body follows the head a byte at a time, one every so many milliseconds. */
    int dripIntervalMs = 0;
    Fault fault = Fault::none;
    /** When set, the answer exactly as written on the wire, instead of status, headers and body. */
    std::optional<QByteArray> wire;
    Ending ending = Ending::asTheServerDoes;
    /** With a stray fault, the bytes that follow the answer, exactly as written. */
    QByteArray stray;
    /** With Fault::strayRightAfterAnswer, the stray leaves apart from the answer. */
    bool strayApart = false;

    static TestSyncResponse json(int status, QByteArray body);
    static TestSyncResponse redirect(int status, const QUrl &location);
    static TestSyncResponse malformedJson();
    static TestSyncResponse oversized(qint64 bytes);
    static TestSyncResponse failing(Fault fault);
    static TestSyncResponse raw(QByteArray wire, Ending ending = Ending::asTheServerDoes);

    TestSyncResponse withHeader(QByteArray name, QByteArray value) const;
    TestSyncResponse withRetryAfter(int seconds) const;
    TestSyncResponse withDelay(int milliseconds) const;
    TestSyncResponse withDrip(int intervalMs) const;
    /** This answer, then `stray` on the same connection as Fault::strayAfterAnswer says. */
    TestSyncResponse followedBy(QByteArray stray) const;
    /** This answer, then `stray` at once, as Fault::strayRightAfterAnswer says. */
    TestSyncResponse followedAtOnceBy(QByteArray stray, bool apart) const;
};
