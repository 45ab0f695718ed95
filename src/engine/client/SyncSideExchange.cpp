/*
 * Sends one request through SyncSteps::send and sorts its outcome into a response or one of three
 * failures. Statuses such as 404 or 500 pass through as responses, so the caller has to judge them
 * and can read their body with errorCode().
 */
#include "engine/client/SyncSideExchange.h"

#include "base/error/DecodingError.h"
#include "engine/client/SyncCancelHandle.h"
#include "engine/client/SyncEndpoint.h"
#include "engine/client/SyncSteps.h"
#include "sync/protocol/ServerErrorBody.h"

using namespace Qt::StringLiterals;

std::shared_ptr<SyncCancelHandle> SyncSideExchange::send(
    const std::shared_ptr<SyncTransport> &transport, const SyncEndpoint &endpoint,
    const SyncHTTPRequest &request, bool notModifiedAllowed, std::function<void(Result)> done)
{
    auto handle = std::make_shared<SyncCancelHandle>();
    // Endpoint and URL are captured by value because the answer may come after the caller's
    // references are gone.
    SyncSteps::send(*transport, request, handle,
                    [endpoint, url = request.url, notModifiedAllowed,
                     done = std::move(done)](SyncTransport::Result result) {
        if (const auto *error = std::get_if<SyncURLError>(&result)) {
            done(*error == SyncURLError::cancelled ? Failure::cancelled : Failure::offline);
            return;
        }
        SyncHTTPResponse &response = std::get<SyncHTTPResponse>(result);
        // With notModifiedAllowed a 304 goes on to the origin check, while a 301 is refused either
        // way.
        const bool redirect = response.status >= 300 && response.status <= 399
            && !(notModifiedAllowed && response.status == 304);
        // A response that names no URL of its own counts as coming from the requested one.
        if (redirect || !endpoint.isSameOrigin(response.url.value_or(url))) {
            done(Failure::foreignOrigin);
            return;
        }
        done(std::move(response));
    });
    return handle;
}

QString SyncSideExchange::errorCode(const QByteArray &body)
{
    try {
        return ServerErrorBody::decode(body).error.code;
    } catch (const DecodingError &) {
        return u"unknown"_s;
    }
}
