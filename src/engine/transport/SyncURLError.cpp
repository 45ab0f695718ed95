/*
 * Maps each transfer error to a fixed English code that does not depend on the enum's order or
 * numbers.
 */
#include "engine/transport/SyncURLError.h"

using namespace Qt::StringLiterals;

QString syncURLErrorCode(SyncURLError error)
{
    // There is no default branch, so a compiler that checks switches over enums can point out a
    // new error without a code.
    switch (error) {
    case SyncURLError::cancelled:
        return u"cancelled"_s;
    case SyncURLError::timedOut:
        return u"timed_out"_s;
    case SyncURLError::notConnectedToInternet:
        return u"not_connected_to_internet"_s;
    case SyncURLError::networkConnectionLost:
        return u"network_connection_lost"_s;
    case SyncURLError::cannotFindHost:
        return u"cannot_find_host"_s;
    case SyncURLError::cannotConnectToHost:
        return u"cannot_connect_to_host"_s;
    case SyncURLError::secureConnectionFailed:
        return u"secure_connection_failed"_s;
    case SyncURLError::serverTrustRefused:
        return u"server_trust_refused"_s;
    case SyncURLError::badServerResponse:
        return u"bad_server_response"_s;
    case SyncURLError::responseTooLarge:
        return u"response_too_large"_s;
    case SyncURLError::invalidRequest:
        return u"invalid_request"_s;
    // Leaves the switch for the common return, which also covers a value outside the enum.
    case SyncURLError::unknown:
        break;
    }
    return u"unknown"_s;
}
