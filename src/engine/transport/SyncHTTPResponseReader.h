#pragma once

#include "engine/transport/SyncHTTP.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

/**
 * Reads one HTTP/1.1 answer from the bytes of its connection as they arrive: status line,
 * headers, then a body delimited by Content-Length, by chunks or by the connection's end.
 */
class SyncHTTPResponseReader
{
public:
    enum class State {
        reading,
        complete,
        /**
         * Not an HTTP/1.x answer, its framing contradicts itself, or a line of its head holds a
         * NUL or a bare CR.
         */
        malformed,
        /** The body, announced or read, is longer than allowed. */
        tooLarge,
    };

    /** `bodyless` for an answer to HEAD, which carries no body whatever its headers say. */
    SyncHTTPResponseReader(qint64 maxBodyBytes, bool bodyless = false);

    /** Takes the next bytes of the connection; once the answer ended, further bytes only mark it. */
    State feed(QByteArrayView bytes);
    /**
     * The server ended the connection in order (over TLS, with its close_notify): an answer that
     * runs until then is complete, any other one cut. A connection merely dropped ends none.
     */
    State closed();

    State state() const { return m_state; }
    /** True once any byte of the answer has arrived. */
    bool hasStarted() const { return m_started; }
    /** True when the complete answer leaves its connection fit for the next request. */
    bool keepsConnection() const;
    SyncHTTPResponse takeResponse() { return std::move(m_response); }

private:
    enum class Phase { statusLine, headers, lengthBody, chunkSize, chunkData, chunkEnd, trailers, untilClose, done };

    State fail(State state);
    /** Takes one CRLF-ended line from the buffer; false while it is incomplete. */
    bool takeLine(QByteArray &line);
    bool readStatusLine(const QByteArray &line);
    /** Takes the header line gathered so far, its folded lines joined; false when it is no header. */
    bool takeField();
    State startBody();
    State finishAnswer();
    void appendBody(QByteArrayView bytes);

    qint64 m_maxBodyBytes;
    bool m_bodyless;
    State m_state = State::reading;
    Phase m_phase = Phase::statusLine;
    bool m_started = false;
    bool m_http10 = false;
    bool m_closeAnnounced = false;
    bool m_trailingBytes = false;
    bool m_untilClose = false;
    /** Both chunks and a length framed the answer. */
    bool m_framingDoubtful = false;
    qint64 m_remaining = -1;
    qint64 m_headBytes = 0;
    /** The header line being read; a folded line may still continue it. */
    QByteArray m_field;
    QByteArray m_buffer;
    qsizetype m_bufferStart = 0;
    SyncHTTPResponse m_response;
};
