/*
 * Exercises the photo section inside the real pet card: where it sits among the blocks, how its
 * buttons reach the card's photo actions, and how it looks in each photo state. A
 * PetPhotoTestStore is arranged first and then handed to a new PetDetailView, because showing the
 * card already asks for the photo. Dialogs are answered by a counting presenter or collected by
 * MessageBox, so no test waits for a person.
 */
#include "PetCardFixture.h"
#include "features/shared/cards/CardViewHost.h"

#include "features/ViewShots.h"
#include "features/organisation/CardHeader.h"
#include "features/pets/PetCardContent.h"
#include "features/pets/PetDetailView.h"
#include "features/pets/photo/PetPhotoActions.h"
#include "features/pets/photo/PetPhotoFrame.h"
#include "features/pets/photo/PetPhotoPresenter.h"
#include "features/pets/photo/PetPhotoSection.h"
#include "features/pets/photo/PetPhotoSectionModel.h"
#include "features/pets/photo/PetPhotoTestStore.h"
#include "features/shared/widgets/MessageBox.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** Counts the choosers asked for and answers them as cancelled. */
class PetCardPhotoPresenter : public PetPhotoPresenter
{
public:
    // Keeps a reference, since the presenter itself is given away to the card's actions and the
    // test can then read only its own counter. That counter must outlive the presenter's last
    // call.
    explicit PetCardPhotoPresenter(int &chooserCount) : m_chooserCount(chooserCount) {}

    void chooseFile(QWidget *, Chosen chosen) override
    {
        ++m_chooserCount;
        // The answer arrives before chooseFile() returns, so the whole exchange is over when the
        // click comes back to the test.
        chosen(std::nullopt);
    }

private:
    int &m_chooserCount;
};

class PetCardPhotoTest : public PetCardFixture, protected CardViewHost
{
protected:
    // Arrange `photos` before calling this: the card asks for its photo when it is shown.
    PetDetailView &showCard(QSize size = {680, 900})
    {
        view = new PetDetailView(store.repository, sync, pet, &photos.photos());
        show(view, size);
        return *view;
    }

    PetPhotoTestStore photos;
    QPointer<PetDetailView> view;
};

TEST_F(PetCardPhotoTest, TheSectionSitsUnderTheHeaderAndItsButtonsReachTheCardsActions)
{
    photos.showPhoto(pet, false);
    PetDetailView &card = showCard();
    PetCardContent *content = card.content();
    ASSERT_NE(content, nullptr);
    PetPhotoSection *section = content->photoSection();
    ASSERT_NE(section, nullptr);
    // blocks() holds the widget around the header, not the header itself, hence parentWidget().
    // The two checks together fix the order header, photo, pet fields with nothing between them.
    EXPECT_EQ(content->blocks().indexOf(section), content->blocks().indexOf(content->header()->parentWidget()) + 1);
    EXPECT_EQ(content->blocks().indexOf(content->petSection()), content->blocks().indexOf(section) + 1);
    EXPECT_EQ(section->frame()->size(), QSize(320, 240));
    EXPECT_EQ(section->frame()->accessibleName(), u"Foto des Tieres"_s);
    EXPECT_EQ(section->changeButton()->objectName(), u"petPhotoMenu"_s);
    // Showing the card asked the server.
    EXPECT_EQ(photos.fetched().value(0), pet);

    int choosers = 0;
    ASSERT_NE(card.photoActions(), nullptr);
    // Has to be in place before the click, which asks whichever presenter is set at that moment.
    // After the cancelled choice no request may be left open on the card.
    card.photoActions()->setPresenter(std::make_unique<PetCardPhotoPresenter>(choosers));
    QTest::mouseClick(section->changeButton(), Qt::LeftButton);
    EXPECT_EQ(choosers, 1);
    EXPECT_EQ(card.photoActions()->request(), std::nullopt);

    QTest::mouseClick(section->removeButton(), Qt::LeftButton);
    // Only the question is checked. No confirming answer was prepared, so the card must be left
    // without an open request here as well.
    EXPECT_EQ(MessageBox::takeShown().value(0).title, u"Foto von „Bello“ entfernen?"_s);
    EXPECT_EQ(card.photoActions()->request(), std::nullopt);
}

TEST_F(PetCardPhotoTest, Screens)
{
    furnish();
    // `note` is the text expected under the photo; an empty one means that no note may be visible.
    // Only the cached copy and the blocked state explain themselves to the user.
    const struct
    {
        QString name;
        std::function<void(PetPhotoTestStore &)> arrange;
        QString note;
    } states[] = {
        {u"none"_s, [&](PetPhotoTestStore &shown) { shown.showNone(pet); }, {}},
        {u"photo"_s, [&](PetPhotoTestStore &shown) { shown.showPhoto(pet, false); }, {}},
        {u"photo-from-cache"_s, [&](PetPhotoTestStore &shown) { shown.showPhoto(pet, true); },
         u"Gespeicherte Kopie dieses Geräts."_s},
        {u"blocked"_s, [&](PetPhotoTestStore &shown) { shown.block(); }, PetPhotoTestStore::blockedReason()},
    };
    for (const auto &state : states) {
        SCOPED_TRACE(state.name.toStdString());
        PetPhotoTestStore shown;
        // Before the card asks: a copy of this device is only read for a pet not asked for yet.
        state.arrange(shown);
        // Declared after `shown`, so it is destroyed first and takes the card with it while the
        // photos the card points to still exist.
        QWidget shotWindow;
        auto *card = new PetDetailView(store.repository, sync, pet, &shown.photos());
        (new QVBoxLayout(&shotWindow))->addWidget(card);
        // Without margins the card gets the full 680 by 760 of the window, and the picture shows
        // nothing around it.
        shotWindow.layout()->setContentsMargins({});
        shotWindow.resize(680, 760);
        shotWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shotWindow));
        ASSERT_NE(card->content(), nullptr);
        PetPhotoSection *section = card->content()->photoSection();
        ASSERT_NE(section, nullptr);
        // The scroll area sizes the card once its posted layout requests ran.
        ASSERT_TRUE(QTest::qWaitFor([&] { return section->height() >= section->minimumSizeHint().height(); }));
        // isVisibleTo() asks about the note's own state within the card. A hidden label may still
        // hold an old text, so its text only counts while it is visible.
        EXPECT_EQ(section->note()->isVisibleTo(card) ? section->note()->text() : QString(), state.note);
        ViewShots::shoot(shotWindow, u"pet-card-photo-"_s + state.name, false);
    }
}

} // namespace
