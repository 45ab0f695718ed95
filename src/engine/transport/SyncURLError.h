#pragma once

#include <QtCore/QString>

/** Why a request did not bring back an answer; mapped once from the network library's errors. */
enum class SyncURLError {
    /** The caller cancelled; never a refused server. */
    cancelled,
    /** No data within the transfer timeout, or the whole request took too long. */
    timedOut,
    notConnectedToInternet,
    networkConnectionLost,
    cannotFindHost,
    cannotConnectToHost,
    /** The TLS handshake failed for another reason than the pinned trust. */
    secureConnectionFailed,
    /** The server's certificate chain holds no pinned anchor or does not verify against it. */
    serverTrustRefused,
    badServerResponse,
    /** The answer's body is longer than the request allows. */
    responseTooLarge,
    /** The request itself cannot be sent: not https, or a header with CR, LF or NUL. */
    invalidRequest,
    unknown,
};

/** A short code for logs and status texts, for example "timed_out". */
QString syncURLErrorCode(SyncURLError error);
