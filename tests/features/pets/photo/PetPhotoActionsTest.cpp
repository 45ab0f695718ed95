/*
 * Drives the pet photo flow from a request to its end: chooser, off-thread file read, editor,
 * removal prompt or alert. A recording presenter stands in for the file chooser and the editor,
 * while message boxes are answered unattended and read back as a list. Most tests build the
 * actions through the fixture, set a request and check when it is cleared. Choosing and prompting
 * happen inside setRequest, whereas a file's result and a failed removal arrive later and need an
 * event loop wait.
 */
#include "features/pets/photo/PetPhotoActions.h"
#include "features/pets/photo/PetPhotoActionsModel.h"
#include "features/pets/photo/PetPhotoEditorSheet.h"
#include "features/pets/photo/PetPhotoFixtures.h"
#include "features/pets/photo/PetPhotoPresenter.h"
#include "features/pets/photo/PetPhotoStore.h"
#include "features/pets/photo/PetPhotoTestStore.h"
#include "features/shared/widgets/MessageBox.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** Answers the chooser with `file` and keeps the editors asked for open until told. */
class PetPhotoActionsPresenter : public PetPhotoPresenter
{
public:
    // An empty value plays a cancelled chooser, which is also the default.
    std::optional<QString> file;
    int chooserCount = 0;
    QList<PetPhotoRequest> edited;
    // Holds the callback of the latest editor; running it plays the user closing that editor.
    std::function<void()> closeEditor;

    void chooseFile(QWidget *, Chosen chosen) override
    {
        // The answer comes back before chooseFile returns, so a test can check the cancelled state
        // right after setRequest.
        ++chooserCount;
        chosen(file);
    }
    void openEditor(QWidget *, const PetPhotoRequest &request, PetPhotoStore &, std::function<void()> closed) override
    {
        edited.append(request);
        closeEditor = std::move(closed);
    }
};

// The answer for message boxes is global state, so it is set for each test and reset afterwards.
// Without an unattended answer a box would have nobody to close it.
class PetPhotoActionsTest : public ::testing::Test
{
protected:
    PetPhotoActionsTest() { MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel); }
    ~PetPhotoActionsTest() override { MessageBox::reset(); }

    PetPhotoActions &actionsOver(PetPhotoStore *photos)
    {
        // The host widget owns the actions as their parent, and the actions own the presenter.
        // Both raw pointers kept here are borrowed and stay usable as long as the host lives.
        actions = new PetPhotoActions(photos, &host);
        auto presenter = std::make_unique<PetPhotoActionsPresenter>();
        // The pointer has to be taken before the move empties the unique_ptr.
        shown = presenter.get();
        actions->setPresenter(std::move(presenter));
        return *actions;
    }
    // Writes a real PNG of the given size into the temporary folder, which is removed with the
    // fixture.
    QString imageFile(const QString &name, int width, int height)
    {
        const QString path = QDir(folder.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(petPhotoEncoded(petPhotoHalves(width, height, Qt::white), "png"));
        return path;
    }
    /** Waits for the off-thread read to come back. */
    static void settle(const std::function<bool()> &done) { ASSERT_TRUE(QTest::qWaitFor(done)); }

    const QUuid pet = QUuid::createUuid();
    QTemporaryDir folder;
    QWidget host;
    PetPhotoActions *actions = nullptr;
    PetPhotoActionsPresenter *shown = nullptr;
};

TEST_F(PetPhotoActionsTest, CancellingTheChooserClearsTheRequestAndKeepsTheTargetUntilTheNextPick)
{
    // No store is needed, because a cancelled choice neither uploads nor removes anything.
    PetPhotoActions &photo = actionsOver(nullptr);
    photo.setRequest(PetPhotoRequest::chooseFile(pet, u"Bello"_s));
    EXPECT_EQ(shown->chooserCount, 1);
    EXPECT_EQ(photo.request(), std::nullopt);
    // Copied on purpose: the next pick replaces the model's target, and the old id is compared
    // below.
    const std::optional<PetPhotoTarget> stale = photo.model().pickerTarget();
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->petID, pet);
    EXPECT_EQ(stale->name, u"Bello"_s);
    EXPECT_TRUE(MessageBox::takeShown().isEmpty());

    const QUuid luna = QUuid::createUuid();
    photo.setRequest(PetPhotoRequest::chooseFile(luna, u"Luna"_s));
    ASSERT_TRUE(photo.model().pickerTarget());
    EXPECT_EQ(photo.model().pickerTarget()->petID, luna);
    EXPECT_NE(photo.model().pickerTarget()->id, stale->id);
}

TEST_F(PetPhotoActionsTest, AnUnusableFileEndsInTheAlert)
{
    // The first image fails on its width, 300 against 320, although its height of 300 passes the
    // 240 minimum. The second path is the folder itself, which cannot be read as an image.
    const struct
    {
        QString file;
        QString message;
    } cases[] = {
        {imageFile(u"klein.png"_s, 300, 300), u"Das Bild ist zu klein (mindestens 320 × 240 Pixel)."_s},
        {folder.path(), u"Diese Datei ist kein lesbares Bild."_s},
    };
    PetPhotoActions &photo = actionsOver(nullptr);
    for (const auto &c : cases) {
        shown->file = c.file;
        photo.setRequest(PetPhotoRequest::chooseFile(pet, u"Bello"_s));
        EXPECT_EQ(photo.request(), std::nullopt);
        // Unlike a cancelled chooser, a picked file uses up the target at once, before the read
        // has finished.
        EXPECT_EQ(photo.model().pickerTarget(), std::nullopt);
        QList<MessageBox::Shown> alerts;
        settle([&] {
            // takeShown hands over the boxes and empties the list, so the polls have to add up
            // what they get.
            alerts += MessageBox::takeShown();
            return !alerts.isEmpty();
        });
        EXPECT_EQ(alerts, (QList<MessageBox::Shown>{{u"Foto nicht geändert"_s, c.message, {u"OK"_s}}}));
        // Closing the alert empties the message; it does not come back by itself.
        EXPECT_EQ(photo.model().message(), std::nullopt);
        EXPECT_TRUE(shown->edited.isEmpty());
    }
}

TEST_F(PetPhotoActionsTest, TheRemovalTitleNamesThePetAsTheRequestCarriesIt)
{
    // The model alone is enough here, since the title depends on nothing but the current request.
    PetPhotoActionsModel model(nullptr);
    EXPECT_EQ(model.removalTitle(), u"Foto entfernen?"_s);
    // Outer spaces, inner quotes and the ampersand must come through unchanged; trimming or
    // escaping would alter the title.
    model.setRequest(PetPhotoRequest::remove(pet, u"  „Bello“ & Co "_s));
    EXPECT_EQ(model.removalTitle(), u"Foto von „  „Bello“ & Co “ entfernen?"_s);
    // A request of another kind also carries a name, yet the title falls back to the nameless
    // form.
    model.setRequest(PetPhotoRequest::chooseFile(pet, u"Bello"_s));
    EXPECT_EQ(model.removalTitle(), u"Foto entfernen?"_s);
}

TEST_F(PetPhotoActionsTest, ConfirmingARemovalNoLongerAskedForDoesNothing)
{
    PetPhotoActionsModel model(nullptr);
    model.setRequest(PetPhotoRequest::remove(pet, u"Bello"_s));
    // The newer request replaces the removal, so the late answers below refer to something no
    // longer pending, even though the pet is the same.
    model.setRequest(PetPhotoRequest::chooseFile(pet, u"Bello"_s));
    model.confirmRemoval(pet);
    // Requests compare by value: a freshly built one with the same pet and name equals the stored
    // one.
    EXPECT_EQ(model.request(), PetPhotoRequest::chooseFile(pet, u"Bello"_s));
    model.cancelRemoval(pet);
    EXPECT_EQ(model.request(), PetPhotoRequest::chooseFile(pet, u"Bello"_s));
}

TEST_F(PetPhotoActionsTest, APickedFileOpensTheEditorEachTimeAndClosingItClearsTheRequest)
{
    PetPhotoTestStore store;
    PetPhotoActions &photo = actionsOver(&store.photos());
    shown->file = imageFile(u"bello.png"_s, 800, 600);
    for (int pick = 1; pick <= 2; ++pick) {
        photo.setRequest(PetPhotoRequest::chooseFile(pet, u"Bello"_s));
        // The read finishes later, so the editor count is what tells that this pick has arrived.
        settle([&] { return shown->edited.size() == pick; });
        const PetPhotoRequest &edit = shown->edited.constLast();
        EXPECT_EQ(edit.kind(), PetPhotoRequest::Kind::Edit);
        EXPECT_EQ(edit.petID(), pet);
        EXPECT_EQ(edit.name(), u"Bello"_s);
        // The choose request was cleared by the pick and has been replaced by the edit, which
        // stays current while the editor is open.
        EXPECT_EQ(photo.request(), edit);
        shown->closeEditor();
        EXPECT_EQ(photo.request(), std::nullopt);
    }
    // The same file twice is two picks, each with a box of its own.
    EXPECT_NE(shown->edited.at(0).id(), shown->edited.at(1).id());
}

TEST_F(PetPhotoActionsTest, AnEditOpensTheEditorSheetAndClosingItClearsTheRequest)
{
    PetPhotoTestStore store;
    // No presenter is set here, so the default one opens the real sheet as a child of the host.
    auto *photo = new PetPhotoActions(&store.photos(), &host);
    const PetPhotoSourceBox box(PetPhotoSource::contentsOf(imageFile(u"bello.png"_s, 800, 600)));
    photo->setRequest(PetPhotoRequest::edit(pet, u"Bello"_s, box));
    PetPhotoEditorSheet *sheet = host.findChild<PetPhotoEditorSheet *>();
    ASSERT_NE(sheet, nullptr);
    // The sheet deletes itself on closing, so nothing here may delete it or rely on the pointer
    // later.
    EXPECT_TRUE(sheet->testAttribute(Qt::WA_DeleteOnClose));
    sheet->reject();
    EXPECT_EQ(photo->request(), std::nullopt);
}

TEST_F(PetPhotoActionsTest, AFailedRemovalEndsInTheAlertWithTheServersReason)
{
    PetPhotoTestStore store;
    store.showPhoto(pet, false);
    const PetPhotoClientError refused = PetPhotoClientError::serverUnavailable();
    PetPhotoActions &photo = actionsOver(&store.photos());

    // Applies to the next box alone, the removal prompt; the alert after it gets the fixture's
    // Cancel.
    MessageBox::setNextAnswer(MessageBox::Answer::Confirm);
    photo.setRequest(PetPhotoRequest::remove(pet, u"Bello"_s));
    EXPECT_EQ(photo.request(), std::nullopt);
    // The request is already cleared while the removal is still running, so the busy flag is the
    // sign that confirming started it.
    ASSERT_TRUE(store.photos().isBusy(pet));
    store.failRemoval(refused);
    // The prompt was shown inside setRequest and is collected first; the alert follows once the
    // failure has been delivered, which makes two.
    QList<MessageBox::Shown> boxes = MessageBox::takeShown();
    settle([&] {
        boxes += MessageBox::takeShown();
        return boxes.size() == 2;
    });
    EXPECT_EQ(boxes,
              (QList<MessageBox::Shown>{
                  {u"Foto von „Bello“ entfernen?"_s, PetPhotoActionsModel::removalText(),
                   {u"Foto entfernen"_s, u"Abbrechen"_s}},
                  {u"Foto nicht geändert"_s, refused.germanMessage(), {u"OK"_s}}}));
    // A refused removal must leave the photo in place.
    EXPECT_TRUE(store.photos().state(pet).isPhoto());
}

} // namespace
