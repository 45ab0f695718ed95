/*
 * Brings a real PetPhotoStore into a chosen state by starting a load or removal and then answering
 * it through the faked service or leaving it waiting. Most helpers return only after the store
 * reports the wanted state, so a test can look at its screen straight away. The engine, its
 * service and the cache folder are shared by all pets of one object.
 */
#include "PetPhotoTestStore.h"

#include "PetPhotoFakes.h"

#include "base/text/UuidText.h"
#include "features/pets/photo/PetPhotoFixtures.h"
#include "features/pets/photo/PetPhotoStore.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray petPhotoTestJPEG()
{
    return petPhotoEncoded(petPhotoHalves(640, 480, QColor(0x4f, 0x8a, 0x8b), QColor(0xe8, 0xc3, 0x9e)), "jpeg");
}

} // namespace

// The store works on the engine, so the engine is declared first and destroyed last.
struct PetPhotoTestStore::Fakes
{
    FakePetPhotoEngine engine;
    std::unique_ptr<PetPhotoStore> store;
};

PetPhotoTestStore::PetPhotoTestStore() : m_fakes(std::make_unique<Fakes>())
{
    m_fakes->store = std::make_unique<PetPhotoStore>(m_fakes->engine, m_cache.path());
}

PetPhotoTestStore::~PetPhotoTestStore()
{
    // A waiting answer holds the service that holds it; cancelling lets both go.
    FakePetPhotoService &service = m_fakes->engine.service();
    // Each pass cancels one waiting request, and the loop ends when a pass finds no fetch, upload
    // or removal left.
    while (service.answerFetch(SyncCancellation{}) || service.answerUpload(SyncCancellation{})
           || service.answerRemove(SyncCancellation{})) {
    }
}

PetPhotoStore &PetPhotoTestStore::photos() const
{
    return *m_fakes->store;
}

void PetPhotoTestStore::showPhoto(const QUuid &pet, bool fromCacheOnly)
{
    PetPhotoStore &store = photos();
    if (fromCacheOnly) {
        // The file must be there before load looks for it. The server is left unanswered, so the
        // photo stays marked as cached.
        QFile cached(QDir(m_cache.path()).filePath(uuidUpperText(pet) + u".jpg"_s));
        ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
        cached.write(petPhotoTestJPEG());
        cached.close();
        store.load(pet, false);
    } else {
        store.load(pet, true);
        answerFetches(PetPhotoFetch{PetPhotoFetch::Kind::photo, petPhotoTestJPEG(), u"\"1\""_s});
    }
    // Waiting for the mark as well as the photo keeps a picture with the wrong origin from ending
    // the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const PetPhotoState state = store.state(pet);
        return state.isPhoto() && state.image().fromCacheOnly == fromCacheOnly;
    }));
}

void PetPhotoTestStore::showNone(const QUuid &pet)
{
    photos().load(pet, true);
    answerFetches(PetPhotoFetch{PetPhotoFetch::Kind::noPhoto, {}, {}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return photos().state(pet) == PetPhotoState::none(); }));
}

void PetPhotoTestStore::showLoading(const QUuid &pet)
{
    photos().load(pet, true);
    // The request stays unanswered, which holds the pet in this state until a later answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return photos().state(pet) == PetPhotoState::loading(); }));
}

void PetPhotoTestStore::answerFetches(const PetPhotoFetch &answer)
{
    // The service returns false once no fetch is waiting.
    while (m_fakes->engine.service().answerFetch(answer)) {
    }
}

void PetPhotoTestStore::block()
{
    m_fakes->engine.setServerProtocolVersion(std::nullopt);
    // Compares the text promised to tests with the store's own, so the two cannot drift apart
    // unnoticed.
    ASSERT_EQ(photos().changeBlockedReason(), blockedReason());
}

void PetPhotoTestStore::startRemoval(const QUuid &pet)
{
    photos().remove(pet, [](const std::optional<QString> &) {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return photos().isBusy(pet); }));
}

void PetPhotoTestStore::failRemoval(const PetPhotoClientError &error)
{
    // Needs a removal that is already running; without one there is nothing to answer and the
    // check fails.
    ASSERT_TRUE(m_fakes->engine.service().answerRemove(error));
}

QList<QUuid> PetPhotoTestStore::fetched() const
{
    QList<QUuid> pets;
    // Answered requests are listed too, and a pet that was asked for twice appears twice.
    for (const FakePetPhotoService::Call &call : std::as_const(m_fakes->engine.service().calls)) {
        if (call.kind == FakePetPhotoService::Call::Kind::Fetch)
            pets.append(call.petID);
    }
    return pets;
}

QString PetPhotoTestStore::blockedReason()
{
    return u"Foto kann ohne Serververbindung nicht geändert werden."_s;
}
