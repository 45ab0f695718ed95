#pragma once

#include "features/pets/photo/PetPhotoEngine.h"
#include "engine/client/PetPhotoService.h"

#include <QtCore/QList>

#include <memory>

/**
 * The server's photos as a test scripts them: every request is recorded and waits until the
 * test answers it, or, with `answerAtOnce`, gets the ordinary answer from the event loop.
 */
class FakePetPhotoService : public PetPhotoService
{
public:
    struct Call
    {
        enum class Kind { Fetch, Upload, Remove };
        Kind kind;
        QUuid petID;
        std::optional<QString> etag;
        QByteArray jpeg;
    };

    Handle fetch(const QUuid &petID, const std::optional<QString> &etag,
                 std::function<void(Result<PetPhotoFetch>)> done) const override;
    Handle upload(const QUuid &petID, const QByteArray &jpeg,
                  std::function<void(Result<std::optional<QString>>)> done) const override;
    Handle remove(const QUuid &petID, std::function<void(Result<bool>)> done) const override;

    /** Answers the oldest waiting request of that kind; false when none waits. */
    bool answerFetch(Result<PetPhotoFetch> result);
    bool answerUpload(Result<std::optional<QString>> result);
    bool answerRemove(Result<bool> result);

    /** Fetches find no photo, uploads get the tag "\"1\"", removals succeed. */
    bool answerAtOnce = false;
    mutable QList<Call> calls;

private:
    mutable QList<std::function<void(Result<PetPhotoFetch>)>> m_fetches;
    mutable QList<std::function<void(Result<std::optional<QString>>)>> m_uploads;
    mutable QList<std::function<void(Result<bool>)>> m_removals;
};

/** A configured engine after a session that offers photos; each value can be changed. */
class FakePetPhotoEngine : public PetPhotoEngine
{
public:
    bool isConfigured() const override { return m_configured; }
    std::optional<int> serverProtocolVersion() const override { return m_version; }
    QSet<QString> serverFeatures() const override { return m_features; }
    std::shared_ptr<const PetPhotoService> photoClient() const override;

    void setConfigured(bool configured);
    void setServerProtocolVersion(std::optional<int> version);
    void setServerFeatures(QSet<QString> features);
    /** Without a client the server cannot be asked although a session succeeded. */
    void setHasClient(bool hasClient) { m_hasClient = hasClient; }

    FakePetPhotoService &service() const { return *m_service; }

private:
    bool m_configured = true;
    std::optional<int> m_version = 3;
    QSet<QString> m_features{QStringLiteral("petPhotos")};
    bool m_hasClient = true;
    std::shared_ptr<FakePetPhotoService> m_service = std::make_shared<FakePetPhotoService>();
};
