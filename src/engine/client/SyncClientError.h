#pragma once

#include "engine/client/SyncCancellation.h"
#include "engine/transport/SyncURLError.h"

#include <QtCore/QString>

#include <optional>
#include <variant>

/**
 * The one error of the wire side of sync. Cases carry codes only; the engine and pairing
 * give them their German texts. A cancellation is not one of them (SyncCancellation).
 */
class SyncClientError
{
public:
    enum class Kind {
        network,
        serverUnavailable,
        unauthorized,
        refused,
        invalidResponse,
        productScopeRefused,
        serverIdentityRejected,
        protocolUnsupported,
        payloadTooLarge,
        foreignOrigin,
        /** The server's certificate failed the pinned trust; never retried, never a cancel. */
        serverTrustRefused,
    };

    static SyncClientError network(SyncURLError code);
    static SyncClientError serverUnavailable(int status, std::optional<double> retryAfter);
    static SyncClientError unauthorized(const QString &code);
    static SyncClientError refused(int status, const QString &code);
    static SyncClientError invalidResponse(int status);
    static SyncClientError productScopeRefused(const QString &code);
    static SyncClientError serverIdentityRejected(const QString &reason);
    static SyncClientError protocolUnsupported();
    static SyncClientError payloadTooLarge();
    static SyncClientError foreignOrigin();
    static SyncClientError serverTrustRefused();

    Kind kind() const { return m_kind; }
    /** The URL error of `network`. */
    SyncURLError urlError() const { return m_urlError; }
    /** The HTTP status of serverUnavailable, refused and invalidResponse; 0 otherwise. */
    int status() const { return m_status; }
    std::optional<double> retryAfter() const { return m_retryAfter; }
    /** The code of unauthorized, refused and productScopeRefused, the reason of serverIdentityRejected. */
    const QString &code() const { return m_code; }

    /** A short code for status lines and logs, e.g. "invalid_response_404" or "network_timed_out". */
    QString codeText() const;

    friend bool operator==(const SyncClientError &, const SyncClientError &) = default;

private:
    explicit SyncClientError(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    SyncURLError m_urlError = SyncURLError::unknown;
    int m_status = 0;
    std::optional<double> m_retryAfter;
    QString m_code;
};

/** What an operation of the sync client ends with: its answer, an error or a cancellation. */
template <typename T>
using SyncClientResult = std::variant<T, SyncClientError, SyncCancellation>;

/**
 * A transport failure as the wire side reports it: "cancelled" is a cancellation, a refused
 * pin serverTrustRefused (not retried, not a cancel), anything else network.
 */
template <typename T>
SyncClientResult<T> syncClientFailure(SyncURLError error)
{
    if (error == SyncURLError::cancelled)
        return SyncCancellation();
    if (error == SyncURLError::serverTrustRefused)
        return SyncClientError::serverTrustRefused();
    return SyncClientError::network(error);
}
