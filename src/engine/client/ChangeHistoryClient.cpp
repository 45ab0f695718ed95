/*
 * Requests one page of the server's change history and turns the outcome into a page, an error or
 * a cancellation. page() builds the request and hands it to SyncSideExchange, whose callback sorts
 * out transport failures and leaves every real response to changeHistoryAnswer. Events of the
 * kinds excluded from sync are dropped before the caller sees the page.
 */
#include "engine/client/ChangeHistoryClient.h"

#include "base/error/DecodingError.h"
#include "domain/sync/VelmoSyncScope.h"
#include "engine/client/SyncSideExchange.h"
#include "engine/transport/SyncTransport.h"

using namespace Qt::StringLiterals;

namespace {

using ChangeHistoryFailure = SyncSideExchange::Failure;

// Only a 200 that decodes gives a page; a 200 with an unreadable body is invalidResponse(200). Any
// status not named below, such as 302 or 400, ends as invalidResponse with its own number.
ChangeHistoryClient::Result changeHistoryAnswer(const SyncHTTPResponse &response)
{
    const int status = response.status;
    if (status == 200) {
        try {
            ChangeHistoryPage page = ChangeHistoryPage::decode(response.body);
            // An event whose type this program does not know is kept, since only known and
            // excluded types match. The filter runs after the server applied the limit, so a page
            // asked for with 50 may hold fewer events, or none, without being the last.
            page.events.removeIf([](const ChangeHistoryEvent &event) {
                const std::optional<SyncEntityType> type = enumFromRawValue<SyncEntityType>(event.entityType);
                return type && VelmoSyncScope::excludedTypes().contains(*type);
            });
            return page;
        } catch (const DecodingError &) {
            return ChangeHistoryClientError::invalidResponse(200);
        }
    }
    const QString code = SyncSideExchange::errorCode(response.body);
    if (status == 401)
        return ChangeHistoryClientError::unauthorized(code);
    if (status == 403 || status == 409 || status == 426)
        return ChangeHistoryClientError::refused(code);
    if (status == 404)
        return ChangeHistoryClientError::notSupported();
    if (status == 429 || (status >= 500 && status <= 599))
        return ChangeHistoryClientError::serverUnavailable();
    return ChangeHistoryClientError::invalidResponse(status);
}

} // namespace

ChangeHistoryClient::ChangeHistoryClient(ProvenSyncEndpoint endpoint,
                                         std::shared_ptr<SyncTransport> transport, QString token,
                                         QString instance, int protocolVersion,
                                         QStringList capabilities)
    : m_endpoint(std::move(endpoint))
    , m_transport(std::move(transport))
    , m_token(std::move(token))
    , m_instance(std::move(instance))
    , m_protocolVersion(protocolVersion)
    , m_capabilities(std::move(capabilities))
{
}

std::shared_ptr<SyncCancelHandle> ChangeHistoryClient::page(std::optional<qint64> before, int limit,
                                                            std::function<void(Result)> done) const
{
    SyncQuery query{{u"limit"_s, QString::number(limit)}};
    // Presence is tested, not the value, so a position of 0 is sent as well.
    if (before)
        query.append({u"before"_s, QString::number(*before)});
    // Sorted in a copy, so the header reads the same whatever order the capabilities were given
    // in.
    QStringList capabilities = m_capabilities;
    capabilities.sort();

    SyncHTTPRequest request;
    request.method = u"GET"_s;
    request.url = m_endpoint.endpoint().url(u"/api/v1/history"_s, query);
    request.headers = {{u"Authorization"_s, u"Bearer "_s + m_token},
                       {u"Accept"_s, u"application/json"_s},
                       {u"X-CRM-Instance"_s, m_instance},
                       {u"X-CRM-Protocol"_s, QString::number(m_protocolVersion)},
                       {u"X-CRM-Capabilities"_s, capabilities.join(u',')}};
    return SyncSideExchange::send(m_transport, m_endpoint.endpoint(), request, false,
                                  [done = std::move(done)](SyncSideExchange::Result result) {
        // Each path calls `done` once. A failure other than cancelled or offline is reported as
        // foreignOrigin, and so would be one added to the enum later.
        if (const auto *failure = std::get_if<ChangeHistoryFailure>(&result)) {
            if (*failure == ChangeHistoryFailure::cancelled)
                done(SyncCancellation());
            else if (*failure == ChangeHistoryFailure::offline)
                done(ChangeHistoryClientError::offline());
            else
                done(ChangeHistoryClientError::foreignOrigin());
            return;
        }
        done(changeHistoryAnswer(std::get<SyncHTTPResponse>(result)));
    });
}
