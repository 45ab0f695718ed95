#include "PetPhotoTestStore.h"

#include "features/pets/photo/PetPhotoEngine.h"
#include "features/pets/photo/PetPhotoFixtures.h"
#include "features/pets/photo/PetPhotoStore.h"
#include "sync/engine/client/PetPhotoService.h"
#include "sync/engine/client/SyncCancelHandle.h"

#include "base/text/UuidText.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** What the faked server was asked, and its answers still to give. */
struct PetPhotoTestServer
{
    QList<QUuid> fetched;
    QHash<QUuid, std::function<void(PetPhotoService::Result<PetPhotoFetch>)>> pendingFetches;
    std::optional<PetPhotoClientError> removalError;
};

class PetPhotoTestService final : public PetPhotoService
{
public:
    explicit PetPhotoTestService(std::shared_ptr<PetPhotoTestServer> server) : m_server(std::move(server)) {}

    Handle fetch(const QUuid &petID, const std::optional<QString> &,
                 std::function<void(Result<PetPhotoFetch>)> done) const override
    {
        m_server->fetched.append(petID);
        m_server->pendingFetches.insert(petID, std::move(done));
        return std::make_shared<SyncCancelHandle>();
    }
    Handle upload(const QUuid &, const QByteArray &,
                  std::function<void(Result<std::optional<QString>>)>) const override
    {
        return std::make_shared<SyncCancelHandle>();
    }
    Handle remove(const QUuid &, std::function<void(Result<bool>)> done) const override
    {
        // Without an error to give, the removal runs until the test ends.
        if (const std::optional<PetPhotoClientError> error = m_server->removalError)
            QTimer::singleShot(0, [done = std::move(done), error = *error] { done(error); });
        return std::make_shared<SyncCancelHandle>();
    }

private:
    std::shared_ptr<PetPhotoTestServer> m_server;
};

class PetPhotoTestEngine final : public PetPhotoEngine
{
public:
    std::optional<int> version = 3;
    std::shared_ptr<const PetPhotoService> client;

    bool isConfigured() const override { return true; }
    std::optional<int> serverProtocolVersion() const override { return version; }
    QSet<QString> serverFeatures() const override { return {u"petPhotos"_s}; }
    std::shared_ptr<const PetPhotoService> photoClient() const override { return version ? client : nullptr; }
};

QByteArray petPhotoTestJPEG()
{
    return petPhotoEncoded(petPhotoHalves(640, 480, QColor(0x4f, 0x8a, 0x8b), QColor(0xe8, 0xc3, 0x9e)), "jpeg");
}

} // namespace

struct PetPhotoTestStore::Fakes
{
    std::shared_ptr<PetPhotoTestServer> server = std::make_shared<PetPhotoTestServer>();
    PetPhotoTestEngine engine;
    std::unique_ptr<PetPhotoStore> store;
};

PetPhotoTestStore::PetPhotoTestStore() : m_fakes(std::make_unique<Fakes>())
{
    m_fakes->engine.client = std::make_shared<PetPhotoTestService>(m_fakes->server);
    m_fakes->store = std::make_unique<PetPhotoStore>(m_fakes->engine, m_cache.path());
}

PetPhotoTestStore::~PetPhotoTestStore() = default;

PetPhotoStore &PetPhotoTestStore::photos() const
{
    return *m_fakes->store;
}

void PetPhotoTestStore::showPhoto(const QUuid &pet, bool fromCacheOnly)
{
    PetPhotoStore &store = photos();
    if (fromCacheOnly) {
        QFile cached(QDir(m_cache.path()).filePath(uuidUpperText(pet) + u".jpg"_s));
        ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
        cached.write(petPhotoTestJPEG());
        cached.close();
        store.load(pet, false);
    } else {
        store.load(pet, true);
        if (auto answer = m_fakes->server->pendingFetches.take(pet))
            answer(PetPhotoFetch{PetPhotoFetch::Kind::photo, petPhotoTestJPEG(), u"\"1\""_s});
    }
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const PetPhotoState state = store.state(pet);
        return state.isPhoto() && state.image().fromCacheOnly == fromCacheOnly;
    }));
}

void PetPhotoTestStore::showNone(const QUuid &pet)
{
    photos().load(pet, true);
    if (auto answer = m_fakes->server->pendingFetches.take(pet))
        answer(PetPhotoFetch{PetPhotoFetch::Kind::noPhoto, {}, {}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return photos().state(pet) == PetPhotoState::none(); }));
}

void PetPhotoTestStore::showLoading(const QUuid &pet)
{
    photos().load(pet, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return photos().state(pet) == PetPhotoState::loading(); }));
}

void PetPhotoTestStore::block()
{
    m_fakes->engine.version.reset();
    Q_EMIT m_fakes->engine.changed();
    ASSERT_EQ(photos().changeBlockedReason(), blockedReason());
}

void PetPhotoTestStore::startRemoval(const QUuid &pet)
{
    photos().remove(pet, [](const std::optional<QString> &) {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return photos().isBusy(pet); }));
}

void PetPhotoTestStore::failRemovals(const PetPhotoClientError &error)
{
    m_fakes->server->removalError = error;
}

QList<QUuid> PetPhotoTestStore::fetched() const
{
    return m_fakes->server->fetched;
}

QString PetPhotoTestStore::blockedReason()
{
    return u"Foto kann ohne Serververbindung nicht geändert werden."_s;
}
