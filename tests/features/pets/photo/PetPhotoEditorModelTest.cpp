/*
 * Exercises the editor model without its sheet, from decoding through cropping and rendering to
 * saving. A model starts in the crop step, needs a decoded preview before it can render, and moves
 * to the preview step with a JPEG that the next confirm uploads. Decoding, rendering and saving
 * finish later, so the tests wait with QTRY macros before checking results. The store fixture
 * supplies a fake service that holds an upload until the test answers it.
 */
#include "features/pets/photo/PetPhotoCrop.h"
#include "features/pets/photo/PetPhotoEditorModel.h"
#include "features/pets/photo/PetPhotoEditorStore.h"
#include "features/pets/photo/PetPhotoFixtures.h"
#include "features/pets/photo/PetPhotoSource.h"
#include "engine/client/PetPhotoClientError.h"
#include "base/thread/OffThread.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtCore/QThreadPool>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

PetPhotoSource petPhotoEditorSource(int width, int height)
{
    return PetPhotoSource(petPhotoEncoded(petPhotoHalves(width, height, Qt::red, Qt::blue), "png"));
}

/** A PNG whose header reads, but whose pixels are cut off. */
PetPhotoSource petPhotoEditorBrokenSource()
{
    // Half the bytes keep the header intact, so the failure comes from decoding the pixels.
    const QByteArray png = petPhotoEncoded(petPhotoHalves(640, 480, Qt::red), "png");
    return PetPhotoSource(png.left(png.size() / 2));
}

// One row: an image size, the user's actions on a fresh model, and the crop and zoom limit they
// must end in.
struct PetPhotoEditorCropCase
{
    const char *label;
    int width;
    int height;
    std::function<void(PetPhotoEditorModel &)> act;
    PetPhotoCrop expected;
    double maximumZoom;
};

class PetPhotoEditorCropArithmetic : public testing::TestWithParam<PetPhotoEditorCropCase>
{
};

TEST_P(PetPhotoEditorCropArithmetic, ClampsEveryChange)
{
    // No preview is decoded here: the crop calls work on the image size alone, and gating them by
    // canEditCrop is left to the caller.
    const PetPhotoEditorCropCase &row = GetParam();
    PetPhotoEditorStore fixture;
    PetPhotoEditorModel model(QUuid::createUuid(), u"Bello"_s, petPhotoEditorSource(row.width, row.height),
                              fixture.photos);
    row.act(model);
    EXPECT_EQ(model.crop(), row.expected);
    EXPECT_EQ(model.maximumZoom(), row.maximumZoom);
}

// Drag offsets are in frame points, with the crop box spanning 480 of them, and a move to the
// right shifts the centre to the left.
INSTANTIATE_TEST_SUITE_P(
    Cases, PetPhotoEditorCropArithmetic,
    testing::Values(
        PetPhotoEditorCropCase{"SmallestCannotZoomOrMove", 320, 240,
                               [](PetPhotoEditorModel &model) {
                                   // At 320 pixels wide the limit is 320 / 320 = 1, so zooming has
                                   // no effect, and a box as large as the image has no room to
                                   // move. The reported maximum still stays slightly above 1.
                                   model.zoomIn();
                                   model.zoomOut();
                                   model.wheelZoom(240);
                                   model.setZoom(3);
                                   model.dragTo({200, -150});
                               },
                               {320, 240, 1, 160, 120}, 1.0001},
        PetPhotoEditorCropCase{"DragRightStopsAtLeftEdge", 1600, 1200,
                               [](PetPhotoEditorModel &model) {
                                   // At zoom 2 the box is 800 wide, so a point is 800 / 480
                                   // pixels. Moving 240 points takes the centre from 800 to 400,
                                   // which is half a box from the edge; 480 points would give 0
                                   // and is held at 400.
                                   model.setZoom(2);
                                   model.beginDrag();
                                   model.dragTo({240, 0});
                                   model.dragTo({480, 0});
                                   model.endDrag();
                               },
                               {1600, 1200, 2, 400, 600}, 5},
        PetPhotoEditorCropCase{"DragsOnFromWhereTheLastEnded", 1920, 1440,
                               [](PetPhotoEditorModel &model) {
                                   // A point is 960 / 480 = 2 pixels here. The first drag takes y
                                   // from 720 to 620; the second starts there and ends at 960 +
                                   // 100 = 1060 and 620 - 100 = 520. This also works without
                                   // beginDrag.
                                   model.setZoom(2);
                                   model.dragTo({0, 50});
                                   model.endDrag();
                                   model.dragTo({-50, 50});
                                   model.endDrag();
                               },
                               {1920, 1440, 2, 1060, 520}, 6},
        PetPhotoEditorCropCase{"ZoomInTwice", 1600, 1200,
                               [](PetPhotoEditorModel &model) {
                                   // A step multiplies by 1.25, so two give 1.5625.
                                   model.zoomIn();
                                   model.zoomIn();
                               },
                               {1600, 1200, 1.5625, 800, 600}, 5},
        PetPhotoEditorCropCase{"ZoomInStopsAtSix", 4000, 3000,
                               [](PetPhotoEditorModel &model) {
                                   // Eight steps reach about 5.96 and the ninth would pass 6, so
                                   // the remaining presses must leave the zoom at the limit.
                                   for (int press = 0; press < 12; ++press)
                                       model.zoomIn();
                               },
                               {4000, 3000, 6, 2000, 1500}, 6},
        PetPhotoEditorCropCase{"WheelNotchesAreZoomSteps", 1600, 1200,
                               [](PetPhotoEditorModel &model) {
                                   // A delta of 120 is one wheel notch in Qt and counts as one
                                   // zoom step.
                                   model.wheelZoom(120);
                                   model.wheelZoom(120);
                               },
                               {1600, 1200, 1.5625, 800, 600}, 5},
        PetPhotoEditorCropCase{"PinchScalesTheZoomItBeganWith", 1600, 1200,
                               [](PetPhotoEditorModel &model) {
                                   // The factor is the total since the pinch began, not a change
                                   // since the last call: 1.5 and then 2 give zoom 2. After
                                   // endPinch the next pinch builds on that, 2 × 1.5 = 3.
                                   model.pinchTo(1.5);
                                   model.pinchTo(2);
                                   model.endPinch();
                                   model.pinchTo(1.5);
                               },
                               {1600, 1200, 3, 800, 600}, 5},
        PetPhotoEditorCropCase{"ResetCentresAtZoomOne", 1600, 1200,
                               [](PetPhotoEditorModel &model) {
                                   // Both zoom and centre are moved first, so that a reset of just
                                   // one of them would show.
                                   model.setZoom(4);
                                   model.dragTo({300, 300});
                                   model.reset();
                               },
                               {1600, 1200, 1, 800, 600}, 5}),
    [](const auto &row) { return std::string(row.param.label); });

TEST(PetPhotoEditorModel, DecodesThePreviewBeforeItCanRender)
{
    PetPhotoEditorStore fixture;
    PetPhotoEditorModel model(QUuid::createUuid(), u"Bello"_s, petPhotoEditorSource(4000, 3000), fixture.photos);
    EXPECT_EQ(model.title(), u"Foto zuschneiden – Bello"_s);
    EXPECT_FALSE(model.canConfirm());
    EXPECT_FALSE(model.canEditCrop());

    model.decodePreview();
    QTRY_VERIFY(!model.preview().isNull());
    // The preview is scaled down to 2048 on the long side, while the crop goes on counting in
    // pixels of the full image.
    EXPECT_EQ(model.preview().size(), QSize(2048, 1536));
    EXPECT_TRUE(model.canConfirm());
    EXPECT_TRUE(model.canEditCrop());
    EXPECT_EQ(model.message(), QString());
}

TEST(PetPhotoEditorModel, AnUnreadablePreviewLeavesOnlyCancel)
{
    PetPhotoEditorStore fixture;
    PetPhotoEditorModel model(QUuid::createUuid(), u"Bello"_s, petPhotoEditorBrokenSource(), fixture.photos);
    model.decodePreview();
    QTRY_COMPARE(model.message(), u"Diese Datei ist kein lesbares Bild."_s);
    EXPECT_TRUE(model.preview().isNull());
    EXPECT_FALSE(model.canConfirm());
    EXPECT_FALSE(model.canEditCrop());
    EXPECT_TRUE(model.canCancel());
    // Called directly to get past the disabled button: without a preview, render must not start
    // any work.
    model.render();
    EXPECT_FALSE(model.working());
}

TEST(PetPhotoEditorModel, RendersThePreviewAndGoesBackToTheSameCrop)
{
    PetPhotoEditorStore fixture;
    PetPhotoEditorModel model(QUuid::createUuid(), u"Bello"_s, petPhotoEditorSource(1600, 1200), fixture.photos);
    model.decodePreview();
    QTRY_VERIFY(model.canConfirm());
    model.setZoom(2);
    model.dragTo({100, 50});
    // Kept as a copy to compare after the round trip through the preview.
    const PetPhotoCrop chosen = model.crop();

    // In the crop step confirm starts the render; in the preview step the same call saves.
    model.confirm();
    EXPECT_TRUE(model.working());
    EXPECT_FALSE(model.canConfirm());
    // While work is running even cancelling is locked, not just a second confirm.
    EXPECT_FALSE(model.canCancel());
    EXPECT_FALSE(model.canEditCrop());
    QTRY_COMPARE(model.step(), PetPhotoEditorModel::Step::Preview);
    EXPECT_FALSE(model.working());
    EXPECT_EQ(model.title(), u"Foto speichern – Bello"_s);
    EXPECT_EQ(model.confirmTitle(), u"Speichern"_s);
    ASSERT_TRUE(model.output());
    // Zoom 2 leaves 1600 / 2 = 800 pixels, which lies between the output limits and is kept as it
    // is.
    EXPECT_EQ(model.outputImage().size(), QSize(800, 600));
    // The size of the JPEG depends on the encoder, so the expected text is built from the actual
    // byte count with German number format and 1000-based units.
    const QString bytes = QLocale(QLocale::German, QLocale::Germany)
                              .formattedDataSize(model.output()->jpeg.size(), 1, QLocale::DataSizeSIFormat);
    EXPECT_EQ(model.sizeText(), u"800 × 600 Pixel · "_s + bytes + u" · JPEG ohne Ortsangaben und Metadaten"_s);
    EXPECT_TRUE(bytes.endsWith(u" kB"_s)) << bytes.toStdString();

    model.backToCrop();
    EXPECT_EQ(model.step(), PetPhotoEditorModel::Step::Crop);
    EXPECT_EQ(model.title(), u"Foto zuschneiden – Bello"_s);
    EXPECT_EQ(model.crop(), chosen);
    // The decoded preview is kept, so going back needs no second decode.
    EXPECT_FALSE(model.preview().isNull());
}

struct PetPhotoEditorSaveCase
{
    const char *label;
    // What the fake service replies: an optional string on success or a client error.
    PetPhotoService::Result<std::optional<QString>> answer;
    /** Empty when the save succeeds. */
    QString message;
};

class PetPhotoEditorSave : public testing::TestWithParam<PetPhotoEditorSaveCase>
{
};

TEST_P(PetPhotoEditorSave, ClosesOnlyOnceTheServerConfirmed)
{
    const PetPhotoEditorSaveCase &row = GetParam();
    PetPhotoEditorStore fixture;
    const QUuid petID = QUuid::createUuid();
    PetPhotoEditorModel model(petID, u"Bello"_s, petPhotoEditorSource(640, 480), fixture.photos);
    // The spy has to be connected before the save, or it would miss the signal.
    QSignalSpy saved(&model, &PetPhotoEditorModel::saved);
    model.decodePreview();
    QTRY_VERIFY(model.canConfirm());
    model.render();
    QTRY_COMPARE(model.step(), PetPhotoEditorModel::Step::Preview);

    model.confirm();
    EXPECT_TRUE(model.working());
    EXPECT_FALSE(model.canConfirm());
    EXPECT_FALSE(model.canGoBack());
    // The upload reaches the service within confirm, so the call can be checked before it is
    // answered.
    ASSERT_EQ(fixture.engine.service().calls.size(), 1);
    EXPECT_EQ(fixture.engine.service().calls[0].petID, petID);
    EXPECT_EQ(fixture.engine.service().calls[0].jpeg, model.output()->jpeg);
    // The save stays in progress until this reply, which is what makes the locked state above
    // observable.
    fixture.engine.service().answerUpload(row.answer);

    QTRY_VERIFY(!model.working());
    EXPECT_EQ(model.message(), row.message);
    // An empty message marks the successful row: saved is emitted once there and not at all after
    // an error.
    EXPECT_EQ(saved.size(), row.message.isEmpty() ? 1 : 0);
    EXPECT_EQ(model.step(), PetPhotoEditorModel::Step::Preview);
    // A failed save keeps the step and the rendered JPEG, so the user can try again at once.
    EXPECT_TRUE(model.canConfirm());
    if (row.message.isEmpty())
        return;
    // A new attempt starts without the old message.
    model.confirm();
    // Checked before the answer, since the same error brings the same message back.
    EXPECT_EQ(model.message(), QString());
    fixture.engine.service().answerUpload(row.answer);
    QTRY_COMPARE(model.message(), row.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PetPhotoEditorSave,
    testing::Values(
        PetPhotoEditorSaveCase{"Confirmed", std::optional(u"\"1\""_s), {}},
        PetPhotoEditorSaveCase{"Offline", PetPhotoClientError::offline(), PetPhotoClientError::offline().germanMessage()},
        PetPhotoEditorSaveCase{"Rejected", PetPhotoClientError::rejected(u"photo_too_large"_s),
                               PetPhotoClientError::rejected(u"photo_too_large"_s).germanMessage()}),
    [](const auto &row) { return std::string(row.param.label); });

TEST(PetPhotoEditorModel, SavingWhileChangesAreBlockedShowsTheReason)
{
    PetPhotoEditorStore fixture;
    // Without server features the store refuses the change before anything is sent.
    fixture.engine.setServerFeatures({});
    PetPhotoEditorModel model(QUuid::createUuid(), u"Bello"_s, petPhotoEditorSource(640, 480), fixture.photos);
    model.decodePreview();
    QTRY_VERIFY(model.canConfirm());
    model.render();
    QTRY_COMPARE(model.step(), PetPhotoEditorModel::Step::Preview);
    model.save();
    QTRY_VERIFY(!model.working());
    EXPECT_EQ(model.message(), u"Der Server unterstützt Fotos noch nicht."_s);
    // The message alone would not prove this; no upload may have reached the service.
    EXPECT_TRUE(fixture.engine.service().calls.isEmpty());
}

// Under the address sanitizer a result reaching the deleted model would fail the run.
TEST(PetPhotoEditorModel, AClosedEditorGetsNoResult)
{
    PetPhotoEditorStore fixture;
    // Held by pointer so that it can be destroyed while its decode may still be running.
    auto editor = std::make_unique<PetPhotoEditorModel>(QUuid::createUuid(), u"Bello"_s,
                                                        petPhotoEditorSource(640, 480), fixture.photos);
    editor->decodePreview();
    editor.reset();
    // The order matters: the worker must finish first, so that its result is already queued when
    // the events are processed. The other way round, a late result could go unnoticed.
    OffThread::pool().waitForDone();
    QCoreApplication::processEvents();
}

} // namespace
