/*
 * Follows one pet photo from the device that saves it, through the salon server, to the screen of
 * a second device. Both devices pair and sync first, so that the pet itself is known on each side
 * before its photo is asked for. The photo then goes through the two photo stores, whose work
 * finishes later and is awaited with a time limit. At the end the pet's card on the second device
 * must show the photo without further help.
 */
#include "SyncScreensFixture.h"

#include "domain/pets/PetDraft.h"
#include "features/pets/photo/PetPhotoCrop.h"
#include "features/pets/photo/PetPhotoRenderer.h"
#include "features/pets/photo/PetPhotoSource.h"
#include "features/pets/photo/PetPhotoStore.h"
#include "app/MainSplitModel.h"
#include "features/pets/PetDetailView.h"
#include "features/pets/photo/PetPhotoSectionModel.h"
#include "features/session/AppDependencies.h"
#include "features/shared/navigation/MainNavigation.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include "features/ViewShots.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Makes the bytes the way a chosen picture would go: encoded, read as a source, cropped around the
// centre and rendered. The picture is 1600 by 1200, a ratio of 4 to 3, and arrives on the other
// device as 640 by 480, which has the same ratio.
QByteArray petPhotoEndToEndJpeg()
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 60));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    const PetPhotoSource source(bytes);
    return PetPhotoRenderer::render(source, PetPhotoCrop::centred(source.pixelWidth(), source.pixelHeight())).jpeg;
}

} // namespace

TEST_F(SyncScreensTest, APetPhotoSavedOnOneDeviceShowsOnTheOther)
{
    salon->setFeatures({u"petPhotos"_s});
    SyncScreensDevice reception(StoreSelection::SyncTestA, u"Empfang"_s);
    SyncScreensDevice salonRoom(StoreSelection::SyncTestB, u"Salon"_s);
    pair(reception, u"Empfang"_s, u"1A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D"_s);
    pair(salonRoom, u"Salon"_s, u"2A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D"_s);

    PetDraft draft;
    draft.ownerID = reception.createClient(u"Anna Berger"_s, u"Graz"_s);
    draft.name = u"Bello"_s;
    const QUuid bello = reception.dependencies().repository().createPet(draft);
    // Needs the pet's id, so it can only follow createPet.
    salon->servePhotosOf(bello);
    // The order matters: the first device has to send the pet before the second one can fetch it.
    reception.quickSync();
    salonRoom.quickSync();

    PetPhotoStore *sending = reception.dependencies().petPhotoStore();
    ASSERT_NE(sending, nullptr);
    EXPECT_EQ(sending->changeBlockedReason(), std::nullopt);
    // Two levels tell three cases apart: empty outside means no callback yet, empty inside means
    // saved, and a text inside is the failure. The callback writes to this local, so the test has
    // to wait before leaving.
    std::optional<std::optional<QString>> saved;
    sending->save(bello, petPhotoEndToEndJpeg(), [&](const std::optional<QString> &failure) { saved = failure; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, syncScreensTimeoutMs));
    EXPECT_EQ(*saved, std::nullopt);
    EXPECT_TRUE(sending->state(bello).isPhoto());

    // Both devices share the test's cache folder; the other device must ask the server.
    PetPhotoStore *receiving = salonRoom.dependencies().petPhotoStore();
    ASSERT_NE(receiving, nullptr);
    ASSERT_TRUE(QDir(receiving->cacheDirectory()).removeRecursively());
    receiving->load(bello);
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiving->state(bello).isPhoto(); }, syncScreensTimeoutMs));
    const PetPhotoImage shown = receiving->state(bello).image();
    EXPECT_FALSE(shown.fromCacheOnly);
    // Equal etags show that both devices hold the same version of the photo, not just some photo.
    EXPECT_EQ(shown.etag, sending->state(bello).image().etag);
    EXPECT_EQ(shown.image.size(), QSize(640, 480));

    // The pet's card on the other device shows it.
    MainSplitModel &main = salonRoom.view->model();
    main.navigation().selectSection(SidebarSection::Pets, false);
    main.navigation().selectEntry(DetailRoute::pet(bello), false);
    QApplication::processEvents();
    auto *card = salonRoom.view->findChild<PetDetailView *>();
    ASSERT_NE(card, nullptr);
    auto *section = card->findChild<PetPhotoSectionModel *>();
    ASSERT_NE(section, nullptr);
    // The section's model has its own state, so it is awaited separately from the store's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return section->state().isPhoto(); }, syncScreensTimeoutMs));
    EXPECT_EQ(section->buttonTitle(), u"Foto ändern …"_s);
    // Lets pending layout and painting finish before the picture is taken.
    QApplication::processEvents();
    ViewShots::shoot(*salonRoom.view, u"pet-photo-end-to-end"_s, false);
}
