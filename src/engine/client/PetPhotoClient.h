/*
 * Declares the PetPhotoService that talks to a server through a SyncTransport. Each operation
 * returns a handle and reports to `done` a value, a PetPhotoClientError or a SyncCancellation. The
 * constructor takes a ProvenSyncEndpoint, which only the identity proof can make, so the proof has
 * to come before this object and its token.
 */
#pragma once

#include "engine/client/PetPhotoService.h"
#include "engine/client/ProvenSyncEndpoint.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class SyncTransport;
struct SyncHTTPRequest;
struct SyncHTTPResponse;

/** The server's photo of one pet: fetch with an entity tag, upload a JPEG, delete. */
class PetPhotoClient : public PetPhotoService
{
public:
    /** The largest photo the client reads. */
    static constexpr qint64 maxPhotoBytes = 20 * 1024 * 1024;

    PetPhotoClient(ProvenSyncEndpoint endpoint, std::shared_ptr<SyncTransport> transport,
                   QString token, QString instance, int protocolVersion);

    /** `etag` goes out as "If-None-Match". */
    Handle fetch(const QUuid &petID, const std::optional<QString> &etag,
                 std::function<void(Result<PetPhotoFetch>)> done) const override;
    Handle upload(const QUuid &petID, const QByteArray &jpeg,
                  std::function<void(Result<std::optional<QString>>)> done) const override;
    Handle remove(const QUuid &petID, std::function<void(Result<bool>)> done) const override;

private:
    SyncHTTPRequest request(const QString &method, const QUuid &petID, const QString &accept) const;
    /* T is the success value. `answer` turns a response into that value or an error, so fetch,
       upload and remove can differ in result type yet share one path. */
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
