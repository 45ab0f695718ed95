/*
 * Stands in for the photo server and the engine in tests. A request is logged in `calls` and then
 * takes one of two paths: it is parked in the queue for its kind until an answer function passes a
 * result to the oldest entry, or, with `answerAtOnce`, it is completed by a zero timer. The engine
 * half hands out one shared service, so a test can script the same object that the code under test
 * talks to.
 */
#include "features/pets/photo/PetPhotoFakes.h"

#include <QtCore/QTimer>

using namespace Qt::StringLiterals;

namespace {

template <typename Result>
bool petPhotoFakeAnswer(QList<std::function<void(Result)>> &waiting, Result result)
{
    if (waiting.isEmpty())
        return false;
    // The callback leaves the queue before it runs, so one that sends another request of the same
    // kind appends to a settled list and is not answered by this call.
    waiting.takeFirst()(std::move(result));
    return true;
}

template <typename Result>
void petPhotoFakeLater(std::function<void(Result)> done, Result result)
{
    // Even the immediate answer arrives only after control is back in the event loop, so the
    // caller has its return value first and a test must let events run.
    QTimer::singleShot(0, [done = std::move(done), result = std::move(result)] { done(result); });
}

} // namespace

PetPhotoService::Handle FakePetPhotoService::fetch(const QUuid &petID, const std::optional<QString> &etag,
                                                   std::function<void(Result<PetPhotoFetch>)> done) const
{
    calls.append({Call::Kind::Fetch, petID, etag, {}});
    if (answerAtOnce)
        petPhotoFakeLater(std::move(done), Result<PetPhotoFetch>(PetPhotoFetch{}));
    else
        m_fetches.append(std::move(done));
    return nullptr;
}

PetPhotoService::Handle FakePetPhotoService::upload(const QUuid &petID, const QByteArray &jpeg,
                                                    std::function<void(Result<std::optional<QString>>)> done) const
{
    calls.append({Call::Kind::Upload, petID, std::nullopt, jpeg});
    if (answerAtOnce)
        petPhotoFakeLater(std::move(done), Result<std::optional<QString>>(std::optional(u"\"1\""_s)));
    else
        m_uploads.append(std::move(done));
    return nullptr;
}

PetPhotoService::Handle FakePetPhotoService::remove(const QUuid &petID, std::function<void(Result<bool>)> done) const
{
    calls.append({Call::Kind::Remove, petID, std::nullopt, {}});
    if (answerAtOnce)
        petPhotoFakeLater(std::move(done), Result<bool>(true));
    else
        m_removals.append(std::move(done));
    return nullptr;
}

bool FakePetPhotoService::answerFetch(Result<PetPhotoFetch> result)
{
    return petPhotoFakeAnswer(m_fetches, std::move(result));
}

bool FakePetPhotoService::answerUpload(Result<std::optional<QString>> result)
{
    return petPhotoFakeAnswer(m_uploads, std::move(result));
}

bool FakePetPhotoService::answerRemove(Result<bool> result)
{
    return petPhotoFakeAnswer(m_removals, std::move(result));
}

std::shared_ptr<const PetPhotoService> FakePetPhotoEngine::photoClient() const
{
    return m_hasClient ? m_service : nullptr;
}

void FakePetPhotoEngine::setConfigured(bool configured)
{
    // Stored before the signal goes out, so a slot that reads `isConfigured()` in response sees
    // the new value.
    m_configured = configured;
    Q_EMIT changed();
}

void FakePetPhotoEngine::setServerProtocolVersion(std::optional<int> version)
{
    m_version = version;
    Q_EMIT changed();
}

void FakePetPhotoEngine::setServerFeatures(QSet<QString> features)
{
    m_features = std::move(features);
    Q_EMIT changed();
}
