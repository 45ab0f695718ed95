/*
 * Drives the visit card in a window that the fixture owns and checks what it shows and how it
 * reacts to deletion, outside commits and an edit. A test optionally enriches the stored visit
 * with furnish, opens the card once through showCard, acts on it or on the repository, then calls
 * settle where replaced widgets must be gone before it looks again. Message boxes are answered
 * through static settings, which the fixture puts in place before a test and resets after it.
 */
#include "VisitCardFixture.h"

#include "domain/navigation/DetailRoute.h"
#include "features/importdata/ImportDataSection.h"
#include "features/organisation/CardHeader.h"
#include "features/organisation/tags/CardTagsSection.h"
#include "features/organisation/tags/TagQuickMenu.h"
#include "features/sections/CustomSectionsSection.h"
#include "features/shared/cards/CardLinkRow.h"
#include "features/shared/cards/CardViewHost.h"
#include "features/shared/cards/TechnicalMetadataSection.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/LoadStatePlaceholder.h"
#include "features/shared/widgets/MessageBox.h"
#include "features/shared/widgets/PlainToolTip.h"
#include "features/visits/VisitCardContent.h"
#include "features/visits/VisitCardModel.h"
#include "features/visits/VisitDetailView.h"
#include "features/visits/VisitFormView.h"
#include "features/ViewShots.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** The card inside a window of its own, which sets the navigation each test needs. */
class VisitDetailViewTest : public VisitCardFixture
{
protected:
    // The environment is passed down to the store, so a derived fixture can run the same card on
    // another kind of store.
    explicit VisitDetailViewTest(StoreEnvironment environment = StoreEnvironment::Development)
        : VisitCardFixture(environment)
    {
        // No user is there to answer, so a box gets Cancel unless a test sets another answer
        // first. The setting is static and would outlast the test, hence the reset in the
        // destructor.
        MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel);
    }
    ~VisitDetailViewTest() override { MessageBox::reset(); }

    // Call this once per test: a widget takes one layout, and a second QVBoxLayout on the same
    // window would not be installed. The card is a child of the window, so the reference is good
    // until the window goes. Waiting for activation matters to the shortcut test, since Qt
    // delivers shortcuts to the active window.
    VisitDetailView &showCard(const QUuid &id, QSize size = {640, 760})
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins({});
        view = new VisitDetailView(store.repository, sync, id, &window);
        layout->addWidget(view);
        window.resize(size);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return *view;
    }
    // Objects released with deleteLater normally wait for the event loop, which does not run
    // between two statements of a test. Sending the deferred deletes by hand destroys them now;
    // other posted events stay queued.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The window must stay above the two members below: the navigation is installed on it during
    // construction, and the card is its child.
    QWidget window;
    NavigationEnvironment *environment = NavigationEnvironment::install(&window);
    // Turns null by itself if the card is destroyed.
    QPointer<VisitDetailView> view;
};

TEST_F(VisitDetailViewTest, TheFullCardShowsItsSectionsInOrder)
{
    furnish();
    VisitDetailView &card = showCard(visit, {700, 1450});
    EXPECT_EQ(card.cardTitle(), u"Besuch 01.03.2026"_s);
    EXPECT_EQ(card.tagMenu()->model().ownerName(), u"Besuch 01.03.2026"_s);
    EXPECT_EQ(card.editButton()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_EQ(card.deleteButton()->text(), u"Besuch löschen …"_s);
    // Both sides pass through the same tooltip helper, so this checks the wording and not how the
    // helper wraps it.
    EXPECT_EQ(card.deleteButton()->toolTip(),
              PlainToolTip::html(u"In den Papierkorb legen (7 Tage wiederherstellbar)"_s));

    VisitCardContent *content = card.content();
    ASSERT_NE(content, nullptr);
    // The list fixes the order as well as the presence of the blocks. The header stands inside a
    // wrapper, which is why its parent is compared here.
    EXPECT_EQ(content->blocks(),
              (QList<QWidget *>{content->header()->parentWidget(), content->visitSection(),
                                content->bookingSection(), content->factsSection(),
                                content->amountsSection(), content->notesSection(),
                                content->customSections(), content->petSection(),
                                content->originSection(), content->importData(),
                                content->tagsSection(), content->technicalSection()}));
    EXPECT_EQ(content->header()->shownTitle(), u"Besuch 01.03.2026"_s);
    EXPECT_EQ(content->header()->banner()->doneButtons().size(), 1);
    EXPECT_TRUE(content->importData()->isVisible());

    // Stored text shows as typed, never as markup.
    EXPECT_EQ(VisitCardContent::rowTexts(content->visitSection()),
              (QStringList{u"Datum: 01.03.2026"_s, u"Status: Abgeschlossen"_s,
                           u"Leistung: Waschen <b>&</b> Schneiden"_s,
                           u"Pflegeprodukte: Shampoo <i>mild</i>"_s, u"Scherköpfe: Nr. 10"_s,
                           u"Tatsächliche Dauer: 1 Std. 15 Min."_s, u"Dauer laut Quelle: 60 Min."_s}));
    EXPECT_EQ(VisitCardContent::rowTexts(content->amountsSection()),
              (QStringList{u"Betrag: 45,00 €"_s, u"Trinkgeld: 5,00 €"_s, u"Zahlungsart: Karte (EC)"_s}));
    EXPECT_EQ(VisitCardContent::rowTexts(content->notesSection()),
              (QStringList{u"Besuchsnotiz: Ruhig & entspannt"_s, u"Verhalten: —"_s}));
    // The note and the dash that stands for a missing value must be laid out alike.
    for (const QString &text : {u"Ruhig & entspannt"_s, u"—"_s}) {
        const QLabel *note = cardViewLabel(content->notesSection(), text);
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->wordWrap());
        // The mask drops the vertical flags, so that the comparison concerns the horizontal
        // alignment alone.
        EXPECT_EQ(note->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeading) << text.toStdString();
    }
    EXPECT_EQ(VisitCardContent::rowTexts(content->originSection()),
              (QStringList{u"Quelle: notion"_s, u"Ursprüngliche ID: page-17"_s}));
    EXPECT_EQ(VisitCardContent::rowTexts(content->petSection()),
              QStringList{u"Bello /  · Pudel /  · Anna Muster"_s});
    for (const FormSection *section : {content->visitSection(), content->bookingSection(),
                                       content->factsSection(), content->amountsSection(),
                                       content->notesSection(), content->petSection()}) {
        // A QLabel left on its default format guesses, and would render the <b> and <i> in the
        // stored texts as markup. Labels without text are passed over because they have nothing to
        // render.
        for (const QLabel *label : section->findChildren<QLabel *>()) {
            if (!label->text().isEmpty()) {
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            }
        }
    }

    const QList<CardLinkRow *> links = content->findChildren<CardLinkRow *>();
    QList<DetailRoute> routes;
    for (const CardLinkRow *link : links)
        routes.append(link->route());
    EXPECT_TRUE(routes.contains(DetailRoute::pet(pet)));
    // One link leads to the pet; the other counts here by its presence alone.
    EXPECT_EQ(routes.size(), 2);

    ViewShots::shoot(window, u"visit-card"_s, false);
}

TEST_F(VisitDetailViewTest, AMissingVisitShowsThePlaceholderWithEveryActionOff)
{
    // A fresh id matches no stored visit, so the title has no date to show and falls back to the
    // bare word.
    VisitDetailView &card = showCard(QUuid::createUuid());
    EXPECT_EQ(card.cardTitle(), u"Besuch"_s);
    EXPECT_EQ(card.content(), nullptr);
    EXPECT_TRUE(card.placeholder()->isVisible());
    EXPECT_FALSE(card.tagMenu()->isEnabled());
    EXPECT_FALSE(card.editButton()->isEnabled());
    EXPECT_FALSE(card.deleteButton()->isEnabled());
}

class VisitDetailViewProductionTest : public VisitDetailViewTest
{
protected:
    VisitDetailViewProductionTest() : VisitDetailViewTest(StoreEnvironment::Production) {}
};

TEST_F(VisitDetailViewProductionTest, DeleteIsOffWithTheRefusalAsTooltip)
{
    // The fixture's visit exists here, so the button is off because of the production store and
    // not for want of a visit.
    VisitDetailView &card = showCard(visit);
    EXPECT_FALSE(card.deleteButton()->isEnabled());
    EXPECT_EQ(card.deleteButton()->toolTip(), PlainToolTip::html(serverTrashRefusal()));
}

TEST_F(VisitDetailViewTest, DeletingInACardWindowStaysAndShowsTheTrash)
{
    VisitDetailView &card = showCard(visit);
    // Has to be set before the click, otherwise the fixture's Cancel would answer the question and
    // nothing would be deleted.
    MessageBox::setNextAnswer(MessageBox::Answer::Confirm);
    card.deleteButton()->click();
    settle();
    // Unlike the card of an unknown visit, whose content is null, this one has built its content
    // and hides it behind the placeholder.
    EXPECT_EQ(card.content()->isVisible(), false);
    EXPECT_TRUE(card.placeholder()->isVisible());
    EXPECT_EQ(card.model().notFoundTitle(), u"Besuch im Papierkorb"_s);
}

TEST_F(VisitDetailViewTest, ACommitElsewhereRefreshesTheCardAndKeepsUntouchedBlocks)
{
    furnish();
    VisitDetailView &card = showCard(visit);
    // These pointers tell a kept section from a rebuilt one: they turn null when their widget is
    // destroyed, even if a new section has taken its place.
    QPointer<FormSection> booking = card.content()->bookingSection();
    QPointer<FormSection> visitSection = card.content()->visitSection();
    store.repository.setVisitStatus(visit, VisitStatusValue::Cancelled);
    // The old visit section must really be destroyed before its pointer is tested. As settle sends
    // deferred deletes alone, the new status has to reach the card without a further turn of the
    // event loop.
    settle();
    // Row 0 is the date and row 1 the status. Using value gives an empty string for a missing row,
    // so the test fails instead of reading out of range.
    EXPECT_EQ(VisitCardContent::rowTexts(card.content()->visitSection()).value(1), u"Status: Abgesagt"_s);
    EXPECT_TRUE(booking);
    EXPECT_FALSE(visitSection);
}

TEST_F(VisitDetailViewTest, StrgEOpensTheVisitFormWhoseSaveRefreshesTheCard)
{
    VisitDetailView &card = showCard(visit);
    // The key goes to another control than the edit button, which shows that the shortcut works
    // from elsewhere in the card.
    card.tagMenu()->setFocus();
    QTest::keyClick(card.tagMenu(), Qt::Key_E, Qt::ControlModifier);
    // The form need not exist as soon as the key has been handled, so wait for it to appear below
    // the card.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card.findChild<VisitFormView *>() != nullptr; }));
    auto *form = card.findChild<VisitFormView *>();
    EXPECT_EQ(form->model().mode(), VisitFormModel::Mode::edit(visit));
    // Input and save go through the model, leaving the form's widgets out of this test; what
    // counts is that the card follows the commit.
    form->model().setStatus(VisitStatusValue::NoShow);
    ASSERT_TRUE(form->model().save());
    settle();
    EXPECT_EQ(card.content()->header()->shownDetailLine(), u"Bello · Anna Muster · Nicht erschienen"_s);
    form->close();
}

} // namespace
