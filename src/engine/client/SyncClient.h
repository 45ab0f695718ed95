#pragma once

#include "engine/client/ProvenSyncEndpoint.h"
#include "engine/client/RetryPolicy.h"
#include "engine/client/SyncClientError.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <functional>
#include <memory>
#include <optional>

class SyncCancelHandle;
class SyncTransport;
struct ChangesResponse;
struct PushRequest;
struct PushResponse;
struct SessionClientInfo;
struct SessionResponse;
struct SyncHTTPRequest;

/**
 * Speaks the sync protocol for one pass: opens the session, negotiating the protocol version,
 * then pushes and pulls, with the same headers, status mapping and retry for every request.
 * Each operation answers through its callback, later from the event loop, and returns the
 * handle that cancels it. Made only over an endpoint whose server passed the identity proof.
 */
class SyncClient
{
public:
    template <typename T>
    using Done = std::function<void(SyncClientResult<T>)>;
    using Handle = std::shared_ptr<SyncCancelHandle>;

    /** The largest changes page the client reads. */
    static constexpr qint64 maxChangesBytes = 64 * 1024 * 1024;

    SyncClient(ProvenSyncEndpoint endpoint, std::shared_ptr<SyncTransport> transport, QString token,
               RetryPolicy retry);

    const SyncEndpoint &endpoint() const { return m_endpoint.endpoint(); }
    int protocolVersion() const { return m_protocolVersion; }
    /** The version the session accepted; sent in "X-CRM-Protocol" from 2 on. */
    void setProtocolVersion(int version) { m_protocolVersion = version; }
    const QStringList &capabilities() const { return m_capabilities; }
    /** Sent sorted in "X-CRM-Capabilities" from protocol 5 on. */
    void setCapabilities(QStringList capabilities) { m_capabilities = std::move(capabilities); }

    /**
     * Offers protocol 5 with `declared` minus the features this build excludes; on 426 falls
     * back to 3, 2 and 1 (skipping refused protocols). An answer the sync scope refuses fails
     * with productScopeRefused.
     */
    Handle session(const QUuid &localStoreID, const QStringList &declared,
                   const std::optional<SessionClientInfo> &client, Done<SessionResponse> done) const;
    Handle push(const PushRequest &request, const QString &instance, Done<PushResponse> done) const;
    /** GET "/api/v1/changes" with the query items as given, read up to maxChangesBytes. */
    Handle changes(const SyncQuery &query, const QString &instance, Done<ChangesResponse> done) const;

    /** One request under the retry rule; the body of its 200 answer. */
    Handle call(const QString &method, const QString &path, const SyncQuery &query,
                const std::optional<QByteArray> &body, const std::optional<QString> &instance,
                qint64 maxBodyBytes, Done<QByteArray> done) const;
    /** Sends once, without retry; the body of a 200 answer. */
    Handle once(const SyncHTTPRequest &request, Done<QByteArray> done) const;

    /** The headers of `call`: bearer token, Accept, and the rest by body, instance and version. */
    QList<std::pair<QString, QString>> headers(bool hasBody, const std::optional<QString> &instance) const;

private:
    void sendOnce(const SyncHTTPRequest &request, const Handle &handle, Done<QByteArray> done) const;
    void sendRetrying(const SyncHTTPRequest &request, const Handle &handle, int attempt,
                      Done<QByteArray> done) const;
    void offer(const QUuid &localStoreID, int version, const QList<qint64> &schemas,
               const QStringList &capabilities, const std::optional<SessionClientInfo> &client,
               const Handle &handle, Done<SessionResponse> done) const;
    void fallback(const QUuid &localStoreID, qsizetype step, const Handle &handle,
                  Done<SessionResponse> done) const;

    ProvenSyncEndpoint m_endpoint;
    std::shared_ptr<SyncTransport> m_transport;
    QString m_token;
    RetryPolicy m_retry;
    int m_protocolVersion = 5;
    QStringList m_capabilities;
};
