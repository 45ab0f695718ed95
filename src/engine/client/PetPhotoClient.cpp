/*
 * Fetches, stores and deletes the photo of one pet on the server. Each public call builds its
 * request with request() and passes it to exchange() together with the function that reads its
 * kind of answer. exchange() reports transport failures itself and gives real responses to that
 * function; statuses without a meaning of their own there fall through to petPhotoStatusError,
 * which all three share.
 */
#include "engine/client/PetPhotoClient.h"

#include "base/error/DecodingError.h"
#include "base/json/JsonObjectReader.h"
#include "engine/client/SyncSideExchange.h"
#include "engine/transport/SyncTransport.h"

using namespace Qt::StringLiterals;

namespace {

// Expects a status the caller has not accepted as success. A status outside the listed ones is
// kept as the number in invalidResponse.
PetPhotoClientError petPhotoStatusError(const SyncHTTPResponse &response)
{
    const int status = response.status;
    const QString code = SyncSideExchange::errorCode(response.body);
    if (status == 401)
        return PetPhotoClientError::unauthorized(code);
    if (status == 403 || status == 409 || status == 426)
        return PetPhotoClientError::refused(code);
    // A 404 has two meanings, told apart by the code in the body: the server does not know the
    // pet, or, with any other code or none, it does not offer photos.
    if (status == 404)
        return code == u"pet_not_found" ? PetPhotoClientError::petNotOnServer() : PetPhotoClientError::notSupported();
    if (status == 413 || status == 415 || status == 422)
        return PetPhotoClientError::rejected(code);
    if (status == 429 || (status >= 500 && status <= 599))
        return PetPhotoClientError::serverUnavailable();
    return PetPhotoClientError::invalidResponse(status);
}

// Turns a body that does not parse into nullopt, so the callers can treat it like an answer that
// lacks the expected member.
std::optional<JsonObjectReader> petPhotoObject(const QByteArray &body)
{
    try {
        return JsonObjectReader::parse(body);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

PetPhotoClient::Result<PetPhotoFetch> petPhotoFetched(const SyncHTTPResponse &response)
{
    // Must come before the general status check, which would report this 404 as notSupported. A
    // pet without a photo is a result here, not an error.
    if (response.status == 404 && SyncSideExchange::errorCode(response.body) == u"photo_not_found")
        return PetPhotoFetch{PetPhotoFetch::Kind::noPhoto, {}, std::nullopt};
    // The answer to the If-None-Match that fetch() sends: the caller's copy is still current, so
    // no bytes are passed on.
    if (response.status == 304)
        return PetPhotoFetch{PetPhotoFetch::Kind::notModified, {}, std::nullopt};
    if (response.status != 200)
        return petPhotoStatusError(response);
    // A case-sensitive prefix, so parameters after the type pass.
    if (!response.headers.value(u"content-type"_s).startsWith(u"image/jpeg") || response.body.isEmpty())
        return PetPhotoClientError::invalidResponse(200);
    // A photo without an etag is still a valid result; the caller then has nothing to send with
    // its next fetch.
    const auto etag = response.headers.constFind(u"etag"_s);
    return PetPhotoFetch{PetPhotoFetch::Kind::photo, response.body,
                         etag == response.headers.cend() ? std::nullopt : std::optional<QString>(*etag)};
}

PetPhotoClient::Result<std::optional<QString>> petPhotoUploaded(const SyncHTTPResponse &response)
{
    if (response.status != 200)
        return petPhotoStatusError(response);
    const std::optional<JsonObjectReader> answer = petPhotoObject(response.body);
    const JSONValue *stored = answer ? answer->find(u"stored") : nullptr;
    // Comparing with true covers a missing member, a value that is no boolean and a plain false.
    // Status 200 alone does not count as stored.
    if (!stored || stored->asBool() != true)
        return PetPhotoClientError::invalidResponse(200);
    // The etag in the body takes precedence: with "a" in the body and "b" in the header the result
    // is "a". If the member is missing or not a string, the header is used, and without either the
    // upload succeeds with no etag.
    if (const JSONValue *etag = answer->find(u"etag"); etag && etag->asString())
        return std::optional<QString>(*etag->asString());
    const auto header = response.headers.constFind(u"etag"_s);
    return header == response.headers.cend() ? std::nullopt : std::optional<QString>(*header);
}

PetPhotoClient::Result<bool> petPhotoDeleted(const SyncHTTPResponse &response)
{
    if (response.status != 200)
        return petPhotoStatusError(response);
    const std::optional<JsonObjectReader> answer = petPhotoObject(response.body);
    const JSONValue *deleted = answer ? answer->find(u"deleted") : nullptr;
    // The first test asks whether there is a boolean, the second takes its value. Unlike after an
    // upload, an unreadable 200 is not an error but counts as false.
    return deleted && deleted->asBool() ? *deleted->asBool() : false;
}

} // namespace

PetPhotoClient::PetPhotoClient(ProvenSyncEndpoint endpoint, std::shared_ptr<SyncTransport> transport,
                               QString token, QString instance, int protocolVersion)
    : m_endpoint(std::move(endpoint))
    , m_transport(std::move(transport))
    , m_token(std::move(token))
    , m_instance(std::move(instance))
    , m_protocolVersion(protocolVersion)
{
}

PetPhotoClient::Handle PetPhotoClient::fetch(const QUuid &petID, const std::optional<QString> &etag,
                                             std::function<void(Result<PetPhotoFetch>)> done) const
{
    SyncHTTPRequest fetching = request(u"GET"_s, petID, u"image/jpeg"_s);
    // Without an etag the request is unconditional, and the server has no reason to answer 304.
    if (etag)
        fetching.headers.append({u"If-None-Match"_s, *etag});
    // Only the fetch sets this limit, since it is the one call that receives a photo; the other
    // two expect short JSON answers.
    fetching.maxBodyBytes = maxPhotoBytes;
    return exchange<PetPhotoFetch>(fetching, &petPhotoFetched, std::move(done));
}

PetPhotoClient::Handle PetPhotoClient::upload(const QUuid &petID, const QByteArray &jpeg,
                                              std::function<void(Result<std::optional<QString>>)> done) const
{
    SyncHTTPRequest uploading = request(u"PUT"_s, petID, u"application/json"_s);
    // The photo is sent as raw JPEG bytes, while the answer is JSON, hence the different Accept
    // type.
    uploading.headers.append({u"Content-Type"_s, u"image/jpeg"_s});
    uploading.body = jpeg;
    return exchange<std::optional<QString>>(uploading, &petPhotoUploaded, std::move(done));
}

PetPhotoClient::Handle PetPhotoClient::remove(const QUuid &petID,
                                              std::function<void(Result<bool>)> done) const
{
    return exchange<bool>(request(u"DELETE"_s, petID, u"application/json"_s), &petPhotoDeleted,
                          std::move(done));
}

// Builds what the three calls have in common. The callers add their own headers and body to the
// returned copy.
SyncHTTPRequest PetPhotoClient::request(const QString &method, const QUuid &petID,
                                        const QString &accept) const
{
    SyncHTTPRequest request;
    request.method = method;
    // QUuid writes lower-case digits in braces by default; the path takes them bare and in upper
    // case, so {1b4e28ba-...} becomes /api/v1/pets/1B4E28BA-.../photo.
    request.url = m_endpoint.endpoint().url(
        u"/api/v1/pets/"_s + petID.toString(QUuid::WithoutBraces).toUpper() + u"/photo"_s);
    request.headers = {{u"Authorization"_s, u"Bearer "_s + m_token},
                       {u"Accept"_s, accept},
                       {u"X-CRM-Instance"_s, m_instance},
                       {u"X-CRM-Protocol"_s, QString::number(m_protocolVersion)}};
    return request;
}

// T is the success type of the call. The template is defined in this source file, so it can be
// instantiated only here, by fetch, upload and remove.
template <typename T>
PetPhotoClient::Handle PetPhotoClient::exchange(const SyncHTTPRequest &request,
                                                std::function<Result<T>(const SyncHTTPResponse &)> answer,
                                                std::function<void(Result<T>)> done) const
{
    // The callback owns `answer` and `done` and does not capture the client, so it uses no member
    // when the response arrives.
    return SyncSideExchange::send(m_transport, m_endpoint.endpoint(), request, true,
                                  [answer = std::move(answer), done = std::move(done)](SyncSideExchange::Result result) {
        if (const auto *failure = std::get_if<SyncSideExchange::Failure>(&result)) {
            if (*failure == SyncSideExchange::Failure::cancelled)
                done(SyncCancellation());
            else if (*failure == SyncSideExchange::Failure::offline)
                done(PetPhotoClientError::offline());
            else
                done(PetPhotoClientError::foreignOrigin());
            return;
        }
        // Any response, whatever its status, goes to `answer`, and its result is passed on
        // unchanged.
        done(answer(std::get<SyncHTTPResponse>(result)));
    });
}
