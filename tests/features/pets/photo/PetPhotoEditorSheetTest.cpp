/*
 * Runs the real editor sheet with simulated clicks, keys, wheel and pinch events, and takes
 * screenshots of its states. The fixture joins the sheet to a store with a fake service, so a save
 * lasts until the test answers it. Tests wait for the confirm button or the preview page, since
 * decoding and rendering end later. While work is running the controls are disabled and the sheet
 * refuses to close; a confirmed save accepts it and a cancel rejects it.
 */
#include "features/ViewShots.h"

#include "features/pets/photo/PetPhotoCropFrame.h"
#include "features/pets/photo/PetPhotoEditorModel.h"
#include "features/pets/photo/PetPhotoEditorSheet.h"
#include "features/pets/photo/PetPhotoEditorStore.h"
#include "features/pets/photo/PetPhotoFixtures.h"
#include "features/pets/photo/PetPhotoSource.h"
#include "features/shared/widgets/InlineNotice.h"
#include "engine/client/PetPhotoClientError.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUuid>
#include <QtGui/QNativeGestureEvent>
#include <QtGui/QPainter>
#include <QtGui/QPointingDevice>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** Something to look at in the shots: sky, meadow and a round "pet" off the centre. */
PetPhotoSource petPhotoEditorSheetPicture()
{
    QImage image = petPhotoHalves(1600, 1200, QColor(0x9c, 0xc9, 0xe8), QColor(0x6a, 0xa8, 0x4f));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xb0, 0x7a, 0x3c));
    painter.setPen(Qt::NoPen);
    // Centred at 980, 640 in a 1600 × 1200 image, to the right of and just below the middle.
    painter.drawEllipse(QPoint(980, 640), 260, 220);
    // Painting has to end before the image is encoded below.
    painter.end();
    return PetPhotoSource(petPhotoEncoded(image, "png"));
}

// The store is a base class so that it is built before the sheet and destroyed after it; the sheet
// is given the store's photos.
struct PetPhotoEditorSheetFixture : PetPhotoEditorStore
{
    PetPhotoEditorSheet sheet{QUuid::createUuid(), u"Bello"_s, petPhotoEditorSheetPicture(), photos};

    /** Opened with the first render shown. */
    void openAtPreview()
    {
        // open returns at once, unlike exec, which would block the test in its own event loop.
        sheet.open();
        QTRY_VERIFY(sheet.confirmButton()->isEnabled());
        // The first click on confirm renders; the upload needs another one.
        sheet.confirmButton()->click();
        QTRY_VERIFY(sheet.showsPreview());
    }
};

// The controls that must be locked while the sheet is working, the slider included.
QList<QWidget *> petPhotoEditorSheetButtons(const PetPhotoEditorSheet &sheet)
{
    return {sheet.zoomOutButton(), sheet.zoomInButton(), sheet.zoomSlider(), sheet.resetButton(),
            sheet.backButton(), sheet.cancelButton(), sheet.confirmButton()};
}

TEST(PetPhotoEditorSheet, CropsRendersAndGoesBack)
{
    PetPhotoEditorSheetFixture fixture;
    PetPhotoEditorSheet &sheet = fixture.sheet;
    sheet.show();
    EXPECT_GE(sheet.width(), 560);
    EXPECT_GE(sheet.height(), 600);
    EXPECT_EQ(sheet.windowTitle(), u"Foto zuschneiden – Bello"_s);
    // Disabled until the preview has been decoded; nothing has run the event loop long enough to
    // count on it yet.
    EXPECT_FALSE(sheet.confirmButton()->isEnabled());
    EXPECT_EQ(sheet.zoomOutButton()->toolTip(), u"Verkleinern"_s);
    EXPECT_EQ(sheet.zoomInButton()->toolTip(), u"Vergrößern"_s);
    EXPECT_EQ(sheet.zoomSlider()->accessibleName(), u"Zoom"_s);

    QTRY_VERIFY(sheet.confirmButton()->isEnabled());
    EXPECT_EQ(sheet.confirmButton()->text(), u"Übernehmen"_s);
    EXPECT_TRUE(sheet.confirmButton()->isDefault());
    sheet.zoomInButton()->click();
    // Zoom 1.25 of 1 to 5 on the slider's 0 to 1000.
    EXPECT_EQ(sheet.zoomSlider()->value(), 63);
    // The middle of the slider is the middle of the zoom range, 1 + 0.5 × 4 = 3.
    sheet.zoomSlider()->setValue(500);
    EXPECT_DOUBLE_EQ(sheet.model().crop().zoom, 3);
    // Press, move and release form one drag of 60 points to the right. The image follows the
    // pointer, so the crop centre moves left of its start at 800.
    QTest::mousePress(sheet.cropFrame(), Qt::LeftButton, {}, QPoint(240, 180));
    QTest::mouseMove(sheet.cropFrame(), QPoint(300, 180));
    QTest::mouseRelease(sheet.cropFrame(), Qt::LeftButton, {}, QPoint(300, 180));
    const PetPhotoCrop chosen = sheet.model().crop();
    EXPECT_LT(chosen.centerX, 800);

    // Return reaches the confirm button because it is the dialog's default.
    QTest::keyClick(&sheet, Qt::Key_Return);
    ASSERT_TRUE(sheet.model().working());
    for (QWidget *button : petPhotoEditorSheetButtons(sheet))
        EXPECT_FALSE(button->isEnabled()) << button->metaObject()->className();
    // Neither Esc nor close may end the sheet during a render.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    sheet.close();
    EXPECT_TRUE(sheet.isVisible());

    QTRY_VERIFY(sheet.showsPreview());
    EXPECT_EQ(sheet.windowTitle(), u"Foto speichern – Bello"_s);
    EXPECT_EQ(sheet.confirmButton()->text(), u"Speichern"_s);
    EXPECT_TRUE(sheet.confirmButton()->isEnabled());
    EXPECT_EQ(sheet.sizeLabel()->text(), sheet.model().sizeText());
    // At zoom 3 the crop is about 533 pixels wide, below the minimum output width, so it is
    // enlarged to 640.
    EXPECT_TRUE(sheet.sizeLabel()->text().startsWith(u"640 × 480 Pixel · "_s));

    sheet.backButton()->click();
    EXPECT_FALSE(sheet.showsPreview());
    EXPECT_EQ(sheet.model().crop(), chosen);
}

// Sends a wheel turn at a fixed point in the frame. A delta of 120 is one notch, and sendEvent
// delivers it before returning, so the event can live on the stack.
void petPhotoEditorSheetWheel(QWidget *frame, int angleDelta, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent wheel(QPointF(240, 180), frame->mapToGlobal(QPointF(240, 180)), {}, QPoint(0, angleDelta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(frame, &wheel);
}

// Sends one part of a touchpad pinch. For a zoom gesture the value is the change since the
// previous event, so 0.5 means a factor of 1.5.
void petPhotoEditorSheetPinch(QWidget *frame, Qt::NativeGestureType type, double value)
{
    QNativeGestureEvent pinch(type, QPointingDevice::primaryPointingDevice(), 2, QPointF(240, 180),
                              QPointF(240, 180), frame->mapToGlobal(QPointF(240, 180)), value, {});
    QCoreApplication::sendEvent(frame, &pinch);
}

TEST(PetPhotoEditorSheet, FrameZoomsWithCtrlWheelAndPinchOnceThePreviewIsThere)
{
    PetPhotoEditorSheetFixture fixture;
    PetPhotoEditorSheet &sheet = fixture.sheet;
    sheet.show();
    QWidget *frame = sheet.cropFrame();
    EXPECT_EQ(frame->accessibleName(), u"Bildausschnitt 4:3"_s);
    // Without a preview the crop is locked, so even a Ctrl wheel turn is ignored.
    petPhotoEditorSheetWheel(frame, 120, Qt::ControlModifier);
    EXPECT_EQ(sheet.model().crop().zoom, 1);

    QTRY_VERIFY(sheet.model().canEditCrop());
    // A plain wheel turn is not a zoom, even once editing is possible.
    petPhotoEditorSheetWheel(frame, 120, Qt::NoModifier);
    EXPECT_EQ(sheet.model().crop().zoom, 1);
    petPhotoEditorSheetWheel(frame, 120, Qt::ControlModifier);
    EXPECT_EQ(sheet.model().crop().zoom, 1.25);

    petPhotoEditorSheetPinch(frame, Qt::BeginNativeGesture, 0);
    // The frame multiplies the single changes into the total factor that the model's pinchTo
    // expects.
    petPhotoEditorSheetPinch(frame, Qt::ZoomNativeGesture, 0.5);
    petPhotoEditorSheetPinch(frame, Qt::ZoomNativeGesture, 1);
    petPhotoEditorSheetPinch(frame, Qt::EndNativeGesture, 0);
    // 1.25 × 1.5 × 2
    EXPECT_EQ(sheet.model().crop().zoom, 3.75);
}

TEST(PetPhotoEditorSheet, AConfirmedSaveClosesTheSheet)
{
    PetPhotoEditorSheetFixture fixture;
    fixture.openAtPreview();
    PetPhotoEditorSheet &sheet = fixture.sheet;
    // Connected after the render, so it counts just the end of the save.
    QSignalSpy finished(&sheet, &QDialog::finished);

    QTest::keyClick(&sheet, Qt::Key_Return);
    ASSERT_TRUE(sheet.model().working());
    for (QWidget *button : petPhotoEditorSheetButtons(sheet))
        EXPECT_FALSE(button->isEnabled()) << button->metaObject()->className();
    QTest::keyClick(&sheet, Qt::Key_Escape);
    // Esc must not reject the sheet while the upload is unanswered, as the user would not learn
    // how it ended.
    EXPECT_TRUE(finished.isEmpty());
    ViewShots::shoot(sheet, u"photo-editor-saving"_s, false);

    fixture.engine.service().answerUpload(std::optional(u"\"1\""_s));
    QTRY_COMPARE(finished.size(), 1);
    // The sheet accepts itself once the model reports the save; no further click is needed.
    EXPECT_EQ(finished.first().first().toInt(), QDialog::Accepted);
}

TEST(PetPhotoEditorSheet, AFailedSaveShowsItsMessageAndCancelStillCloses)
{
    PetPhotoEditorSheetFixture fixture;
    fixture.openAtPreview();
    PetPhotoEditorSheet &sheet = fixture.sheet;
    QSignalSpy finished(&sheet, &QDialog::finished);

    sheet.confirmButton()->click();
    // The reply comes after the click has started the upload, because there is no call to answer
    // before.
    fixture.engine.service().answerUpload(PetPhotoClientError::offline());
    // The button being enabled again shows that the failure has been handled.
    QTRY_VERIFY(sheet.confirmButton()->isEnabled());
    EXPECT_TRUE(sheet.showsPreview());
    EXPECT_TRUE(sheet.messageLine()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.messageLine()->text(), PetPhotoClientError::offline().germanMessage());
    EXPECT_EQ(sheet.messageLine()->symbolName(), u"exclamationmark.triangle"_s);
    // A failed save leaves the sheet open with its message and the rendered photo.
    EXPECT_TRUE(finished.isEmpty());
    ViewShots::shoot(sheet, u"photo-editor-save-failed"_s, false);

    sheet.cancelButton()->click();
    // Closing happens within the click, so no wait is needed.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toInt(), QDialog::Rejected);
}

TEST(PetPhotoEditorSheet, CancelAndEscCloseWhenIdle)
{
    // Both ways out must give the same result. Each round needs a fresh sheet, since the first one
    // is closed.
    for (const bool escape : {false, true}) {
        PetPhotoEditorSheetFixture fixture;
        QSignalSpy finished(&fixture.sheet, &QDialog::finished);
        // Closed straight after opening, with the preview possibly still decoding: that does not
        // count as busy, so cancelling works.
        fixture.sheet.open();
        if (escape)
            QTest::keyClick(&fixture.sheet, Qt::Key_Escape);
        else
            fixture.sheet.cancelButton()->click();
        ASSERT_EQ(finished.size(), 1);
        EXPECT_EQ(finished.first().first().toInt(), QDialog::Rejected);
    }
}

TEST(PetPhotoEditorSheet, LooksRightInBothSteps)
{
    ViewShots::shootLightAndDark([](const QString &suffix) {
        // Built anew for each appearance, so that both runs start from the undecoded state.
        PetPhotoEditorSheetFixture fixture;
        PetPhotoEditorSheet &sheet = fixture.sheet;
        sheet.show();
        // Taken before waiting for the decode, to catch the sheet without its preview.
        ViewShots::shoot(sheet, u"photo-editor-decoding"_s + suffix, false);
        QTRY_VERIFY(sheet.confirmButton()->isEnabled());
        EXPECT_TRUE(sheet.confirmButton()->isEnabled());
        // The box is now 1600 / 1.6 = 1000 pixels wide, and the negative drag moves it right and
        // down towards the painted pet.
        sheet.model().setZoom(1.6);
        sheet.model().dragTo({-60, -20});
        ViewShots::shoot(sheet, u"photo-editor-crop"_s + suffix, false);
        sheet.model().render();
        // Shot right after render is started, before any wait lets the result replace this state.
        ViewShots::shoot(sheet, u"photo-editor-rendering"_s + suffix, false);
        QTRY_VERIFY(sheet.showsPreview());
        EXPECT_TRUE(sheet.showsPreview());
        ViewShots::shoot(sheet, u"photo-editor-preview"_s + suffix, false);
    });
}

} // namespace
