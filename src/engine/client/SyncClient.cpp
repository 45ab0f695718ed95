/*
 * Sends sync requests with a bearer token and reports each outcome as a value, a SyncClientError
 * or a SyncCancellation. A request goes down through sendRetrying() and sendOnce() to the
 * transport; its response comes back through the origin check, the status mapping, the retry
 * decision and, for typed operations, the decoding. session() adds a negotiation on top, trying
 * one protocol offer after another while the server answers 426. It stores nothing in the client,
 * so the caller sets the accepted version and capabilities before push() and changes(), whose
 * headers are built from them.
 */
#include "engine/client/SyncClient.h"

#include "base/error/DecodingError.h"
#include "domain/sync/VelmoSyncScope.h"
#include "engine/client/SyncCancelHandle.h"
#include "engine/client/SyncSteps.h"
#include "engine/transport/SyncTransport.h"
#include "sync/protocol/ChangesResponse.h"
#include "sync/protocol/PushRequest.h"
#include "sync/protocol/PushResponse.h"
#include "sync/protocol/ServerErrorBody.h"
#include "sync/protocol/SessionRequest.h"
#include "sync/protocol/SessionResponse.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// One protocol version and the payload schemas offered with it.
struct SyncClientOffer
{
    int version;
    QList<qint64> schemas;
};

// Schema 6 (the shop's) is never offered.
const QList<qint64> syncClientCurrentSchemas{1, 2, 3, 4, 5, 7, 8, 9};

// Tried in this order once version 5 was turned down, highest first, so the newest version the
// server accepts wins. Version 4 is not among them.
const QList<SyncClientOffer> &syncClientFallbackOffers()
{
    static const QList<SyncClientOffer> offers{{3, {1, 2, 3, 4, 5}}, {2, {1, 2, 3, 4}}, {1, {1, 2, 3}}};
    return offers;
}

// Seconds only: an HTTP date, not-a-number or minus infinity reads as if the header were missing.
std::optional<double> syncClientRetryAfter(const SyncHTTPResponse &response)
{
    const auto header = response.headers.constFind(u"retry-after"_s);
    if (header == response.headers.cend())
        return std::nullopt;
    bool ok = false;
    const double seconds = header->trimmed().toDouble(&ok);
    if (!ok || std::isnan(seconds) || seconds == -INFINITY)
        return std::nullopt;
    // Other unusual values are left to RetryPolicy::delayAfter(): -5 becomes no wait, and plus
    // infinity becomes maxDelay.
    return seconds;
}

// A body that does not decode gives no code instead of a failure of its own, so the status alone
// still decides the error.
std::optional<QString> syncClientErrorCode(const QByteArray &body)
{
    try {
        return ServerErrorBody::decode(body).error.code;
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

// Only 200 counts as success: a 204 or a 404 ends as invalidResponse with that status. Where an
// error carries a code, a fixed word stands in if the body names none.
SyncClientResult<QByteArray> syncClientAnswer(const SyncHTTPResponse &response)
{
    const int status = response.status;
    if (status == 200)
        return response.body;
    const std::optional<QString> code = syncClientErrorCode(response.body);
    // A redirect is treated like an answer from another origin and is not retried.
    if (status >= 300 && status <= 399)
        return SyncClientError::foreignOrigin();
    if (status == 401)
        return SyncClientError::unauthorized(code.value_or(u"unauthorized"_s));
    if (status == 403 || status == 409)
        return SyncClientError::refused(status, code.value_or(u"refused"_s));
    if (status == 413)
        return SyncClientError::payloadTooLarge();
    if (status == 426)
        return SyncClientError::protocolUnsupported();
    // These are the statuses that get another attempt. With the standard policy, a 503 with
    // retry-after 2 waits 2 s, and one with 20 waits the 8 s maximum.
    if (status == 429 || (status >= 500 && status <= 599))
        return SyncClientError::serverUnavailable(status, syncClientRetryAfter(response));
    return SyncClientError::invalidResponse(status);
}

// The answer of a 200 body; a body that does not read as one is invalidResponse(200).
template <typename T, typename Decode>
SyncClientResult<T> syncClientDecoded(SyncClientResult<QByteArray> result, Decode decode)
{
    // Errors and cancellations pass through unchanged; only the variant's value type differs.
    if (auto *error = std::get_if<SyncClientError>(&result))
        return *error;
    if (std::holds_alternative<SyncCancellation>(result))
        return SyncCancellation();
    try {
        return decode(std::get<QByteArray>(result));
    } catch (const DecodingError &) {
        return SyncClientError::invalidResponse(200);
    }
}

// Our own refusals of an answer or a request come out the same on every send.
bool syncClientRetries(const SyncClientResult<QByteArray> &result)
{
    const auto *error = std::get_if<SyncClientError>(&result);
    // A success or a cancellation is final, so a cancelled request is not sent again.
    if (!error)
        return false;
    if (error->kind() == SyncClientError::Kind::network)
        return error->urlError() != SyncURLError::responseTooLarge
            && error->urlError() != SyncURLError::invalidRequest;
    return error->kind() == SyncClientError::Kind::serverUnavailable;
}

} // namespace

SyncClient::SyncClient(ProvenSyncEndpoint endpoint, std::shared_ptr<SyncTransport> transport,
                       QString token, RetryPolicy retry)
    : m_endpoint(std::move(endpoint))
    , m_transport(std::move(transport))
    , m_token(std::move(token))
    , m_retry(std::move(retry))
{
}

// One handle serves the first offer and all fallbacks, so a single cancel() covers the whole
// negotiation.
SyncClient::Handle SyncClient::session(const QUuid &localStoreID, const QStringList &declared,
                                       const std::optional<SessionClientInfo> &client,
                                       Done<SessionResponse> done) const
{
    auto handle = std::make_shared<SyncCancelHandle>();
    QStringList offered;
    for (const QString &name : declared) {
        if (!VelmoSyncScope::excludedFeatures().contains(name))
            offered.append(name);
    }
    // Wraps `done` so that the scope check applies to whichever offer succeeds, the first or a
    // fallback. Errors and cancellations skip the check.
    auto checked = [done = std::move(done)](SyncClientResult<SessionResponse> result) {
        if (const auto *answer = std::get_if<SessionResponse>(&result)) {
            if (const std::optional<QString> code = VelmoSyncScope::refusal(*answer)) {
                done(SyncClientError::productScopeRefused(*code));
                return;
            }
        }
        done(std::move(result));
    };
    // The callback holds a copy of the client, because the answer may arrive after this object is
    // gone.
    offer(localStoreID, 5, syncClientCurrentSchemas, offered, client, handle,
          [self = *this, localStoreID, handle, checked](SyncClientResult<SessionResponse> result) {
        const auto *error = std::get_if<SyncClientError>(&result);
        if (error && error->kind() == SyncClientError::Kind::protocolUnsupported)
            self.fallback(localStoreID, 0, handle, checked);
        else
            checked(std::move(result));
    });
    return handle;
}

// `step` is an index into the fallback offers: 0 is version 3, 1 is version 2, 2 is version 1. A
// 426 calls this again with the next index; any other outcome ends the negotiation.
void SyncClient::fallback(const QUuid &localStoreID, qsizetype step, const Handle &handle,
                          Done<SessionResponse> done) const
{
    const QList<SyncClientOffer> &offers = syncClientFallbackOffers();
    // Moves past refused versions before sending. If version 2 is refused, a call with step 1 goes
    // on to step 2 and offers version 1.
    while (step < offers.size() && VelmoSyncScope::refusedProtocols().contains(offers[step].version))
        ++step;
    if (step >= offers.size()) {
        done(SyncClientError::protocolUnsupported());
        return;
    }
    const SyncClientOffer &next = offers[step];
    // Capabilities and client info stay empty here, as offer() leaves them out below version 5
    // anyway.
    offer(localStoreID, next.version, next.schemas, {}, std::nullopt, handle,
          [self = *this, localStoreID, step, handle, done](SyncClientResult<SessionResponse> result) {
        const auto *error = std::get_if<SyncClientError>(&result);
        if (error && error->kind() == SyncClientError::Kind::protocolUnsupported)
            self.fallback(localStoreID, step + 1, handle, done);
        else
            done(std::move(result));
    });
}

void SyncClient::offer(const QUuid &localStoreID, int version, const QList<qint64> &schemas,
                       const QStringList &capabilities,
                       const std::optional<SessionClientInfo> &client, const Handle &handle,
                       Done<SessionResponse> done) const
{
    SessionRequest body;
    body.protocolVersion = version;
    body.localStoreID = localStoreID;
    body.payloadSchemas = schemas;
    if (version >= 5) {
        body.capabilities = capabilities;
        body.client = client;
    }
    SyncHTTPRequest request;
    request.method = u"POST"_s;
    request.url = endpoint().url(u"/api/v1/session"_s);
    // The same set that headers(true, std::nullopt) gives: a session request carries no instance,
    // protocol or capabilities header.
    request.headers = {{u"Authorization"_s, u"Bearer "_s + m_token},
                       {u"Accept"_s, u"application/json"_s},
                       {u"Content-Type"_s, u"application/json"_s}};
    request.body = body.encoded();
    sendRetrying(request, handle, 1, [version, done = std::move(done)](SyncClientResult<QByteArray> result) {
        SyncClientResult<SessionResponse> answer =
            syncClientDecoded<SessionResponse>(std::move(result), &SessionResponse::decode);
        // The server may settle on a lower version than offered but not a higher one. For an offer
        // of 3, answers 1 to 3 pass, while 0 or 5 become invalidResponse(200), which does not lead
        // to a fallback.
        const auto *session = std::get_if<SessionResponse>(&answer);
        if (session && (session->protocolVersion < 1 || session->protocolVersion > version))
            answer = SyncClientError::invalidResponse(200);
        done(std::move(answer));
    });
}

// The request is encoded once, and a retry sends those same bytes again.
SyncClient::Handle SyncClient::push(const PushRequest &request, const QString &instance,
                                    Done<PushResponse> done) const
{
    // The answer's size limit is the one a default SyncHTTPRequest carries.
    return call(u"POST"_s, u"/api/v1/push"_s, {}, request.encoded(), instance,
                SyncHTTPRequest().maxBodyBytes,
                [done = std::move(done)](SyncClientResult<QByteArray> result) {
        done(syncClientDecoded<PushResponse>(std::move(result), &PushResponse::decode));
    });
}

SyncClient::Handle SyncClient::changes(const SyncQuery &query, const QString &instance,
                                       Done<ChangesResponse> done) const
{
    // There is no body, so headers() leaves out Content-Type.
    return call(u"GET"_s, u"/api/v1/changes"_s, query, std::nullopt, instance, maxChangesBytes,
                [done = std::move(done)](SyncClientResult<QByteArray> result) {
        done(syncClientDecoded<ChangesResponse>(std::move(result), &ChangesResponse::decode));
    });
}

SyncClient::Handle SyncClient::call(const QString &method, const QString &path,
                                    const SyncQuery &query, const std::optional<QByteArray> &body,
                                    const std::optional<QString> &instance, qint64 maxBodyBytes,
                                    Done<QByteArray> done) const
{
    SyncHTTPRequest request;
    request.method = method;
    request.url = endpoint().url(path, query);
    // Built once per call, so retries carry the version and capabilities of this moment even if
    // the setters run in between. A body that is present but empty still counts as one.
    request.headers = headers(body.has_value(), instance);
    request.body = body;
    request.maxBodyBytes = maxBodyBytes;
    auto handle = std::make_shared<SyncCancelHandle>();
    sendRetrying(request, handle, 1, std::move(done));
    return handle;
}

// `request` goes out as given, so the caller supplies its headers, authorization included. The
// answer still passes the origin check and the status mapping.
SyncClient::Handle SyncClient::once(const SyncHTTPRequest &request, Done<QByteArray> done) const
{
    auto handle = std::make_shared<SyncCancelHandle>();
    sendOnce(request, handle, std::move(done));
    return handle;
}

QList<std::pair<QString, QString>> SyncClient::headers(bool hasBody,
                                                       const std::optional<QString> &instance) const
{
    QList<std::pair<QString, QString>> headers{{u"Authorization"_s, u"Bearer "_s + m_token},
                                               {u"Accept"_s, u"application/json"_s}};
    if (hasBody)
        headers.append({u"Content-Type"_s, u"application/json"_s});
    // Without an instance the protocol and capabilities headers are left out too, whatever the
    // version. With one, version 1 adds only the instance, 2 to 4 also the protocol, and 5 also
    // the capabilities.
    if (!instance)
        return headers;
    headers.append({u"X-CRM-Instance"_s, *instance});
    if (m_protocolVersion >= 2)
        headers.append({u"X-CRM-Protocol"_s, QString::number(m_protocolVersion)});
    if (m_protocolVersion >= 5) {
        // Sorts a copy, so the same set gives the same header whatever its order ("b", "a" is sent
        // as "a,b") and capabilities() keeps the caller's order. An empty list sends an empty
        // value.
        QStringList sorted = m_capabilities;
        sorted.sort();
        headers.append({u"X-CRM-Capabilities"_s, sorted.join(u',')});
    }
    return headers;
}

void SyncClient::sendOnce(const SyncHTTPRequest &request, const Handle &handle,
                          Done<QByteArray> done) const
{
    // The callback takes copies of the endpoint and the URL, so it does not depend on this object
    // still existing.
    SyncSteps::send(*m_transport, request, handle,
                    [endpoint = endpoint(), url = request.url,
                     done = std::move(done)](SyncTransport::Result result) {
        if (const auto *error = std::get_if<SyncURLError>(&result)) {
            done(syncClientFailure<QByteArray>(*error));
            return;
        }
        const SyncHTTPResponse &response = std::get<SyncHTTPResponse>(result);
        // Checked before the status, so even a 200 from another origin is not read as an answer. A
        // response that names no URL is judged by the requested one.
        if (!endpoint.isSameOrigin(response.url.value_or(url))) {
            done(SyncClientError::foreignOrigin());
            return;
        }
        done(syncClientAnswer(response));
    });
}

void SyncClient::sendRetrying(const SyncHTTPRequest &request, const Handle &handle, int attempt,
                              Done<QByteArray> done) const
{
    // `done` is copied, not moved, since both the next attempt and the cancelled wait need it.
    sendOnce(request, handle, [self = *this, request, handle, attempt, done](SyncClientResult<QByteArray> result) {
        // Attempts count from 1: with maxAttempts 3, failures 1 and 2 may be retried and the third
        // goes to the caller as it is.
        if (!syncClientRetries(result) || attempt >= self.m_retry.maxAttempts) {
            done(std::move(result));
            return;
        }
        // The get cannot fail here, since syncClientRetries() is true only for an error.
        const auto delay = self.m_retry.delayAfter(attempt, std::get<SyncClientError>(result));
        // Two ways on from the wait: the next attempt under the same handle, or a SyncCancellation
        // when the caller cancels meanwhile.
        SyncSteps::wait(
            self.m_retry.wait, delay, handle,
            [self, request, handle, attempt, done] { self.sendRetrying(request, handle, attempt + 1, done); },
            [done] { done(SyncCancellation()); });
    });
}
