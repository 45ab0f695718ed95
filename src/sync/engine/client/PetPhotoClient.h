#pragma once

#include "sync/engine/client/PetPhotoClientError.h"
#include "sync/engine/client/PetPhotoFetch.h"
#include "sync/engine/client/ProvenSyncEndpoint.h"
#include "sync/engine/client/SyncCancellation.h"

#include <QtCore/QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class SyncCancelHandle;
class SyncTransport;
struct SyncHTTPRequest;
struct SyncHTTPResponse;

/** The server's photo of one pet: fetch with an entity tag, upload a JPEG, delete. */
class PetPhotoClient
{
public:
    template <typename T>
    using Result = std::variant<T, PetPhotoClientError, SyncCancellation>;
    using Handle = std::shared_ptr<SyncCancelHandle>;

    /** The largest photo the client reads. */
    static constexpr qint64 maxPhotoBytes = 20 * 1024 * 1024;

    PetPhotoClient(ProvenSyncEndpoint endpoint, std::shared_ptr<SyncTransport> transport,
                   QString token, QString instance, int protocolVersion);

    /** `etag` goes out as "If-None-Match" exactly as given. */
    Handle fetch(const QUuid &petID, const std::optional<QString> &etag,
                 std::function<void(Result<PetPhotoFetch>)> done) const;
    /** The new photo's entity tag, none when the server names none. */
    Handle upload(const QUuid &petID, const QByteArray &jpeg,
                  std::function<void(Result<std::optional<QString>>)> done) const;
    /** Whether the server reports the photo as deleted. */
    Handle remove(const QUuid &petID, std::function<void(Result<bool>)> done) const;

private:
    SyncHTTPRequest request(const QString &method, const QUuid &petID, const QString &accept) const;
    template <typename T>
    Handle exchange(const SyncHTTPRequest &request,
                    std::function<Result<T>(const SyncHTTPResponse &)> answer,
                    std::function<void(Result<T>)> done) const;

    ProvenSyncEndpoint m_endpoint;
    std::shared_ptr<SyncTransport> m_transport;
    QString m_token;
    QString m_instance;
    int m_protocolVersion;
};
