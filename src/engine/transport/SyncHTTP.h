#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>
#include <utility>

/** One request to the sync server. */
struct SyncHTTPRequest
{
    /** "GET", "POST", "PUT" or "DELETE". */
    QString method;
    /** Absolute, query included. */
    QUrl url;
    /**
     * Names as the caller wrote them. A name that is no HTTP token (a blank, a colon, a letter
     * beyond ASCII) or a value holding CR, LF or NUL is refused before anything is sent.
     */
    QList<std::pair<QString, QString>> headers;
    /** Absent for GET and DELETE. */
    std::optional<QByteArray> body;
    /** The most the answer's body may hold; a longer one fails with responseTooLarge without reading on. */
    qint64 maxBodyBytes = 16 * 1024 * 1024;

    friend bool operator==(const SyncHTTPRequest &, const SyncHTTPRequest &) = default;
};

/** The server's answer, whatever its status: 3xx, 4xx and 5xx come back like 200. */
struct SyncHTTPResponse
{
    int status = 0;
    /** Names lower-cased. */
    QMap<QString, QString> headers;
    QByteArray body;
    /** Where the answer says it came from; absent when unknown. */
    std::optional<QUrl> url;

    friend bool operator==(const SyncHTTPResponse &, const SyncHTTPResponse &) = default;
};
