/*
 * Puts the booking intake detail card into a real, active window and checks which sections,
 * buttons and messages it shows for a booking in a given state. Apart from the candidate row test,
 * which builds its widget by hand, the tests write to the inherited store, open the card with
 * showCard and compare its widgets with the model or with literal German text. Later changes to
 * the store reach the card through a commit or an explicit reload, and settle runs before the
 * widgets are looked at again. Routes the card wants opened land in two lists, one for pushes and
 * one for new windows.
 */
#include "IntakeCardFixture.h"

#include "domain/intake/IntakeDisplayText.h"
#include "features/ViewShots.h"
#include "features/intake/IntakeActionButton.h"
#include "features/intake/IntakeAssignSection.h"
#include "features/intake/IntakeCandidateRow.h"
#include "features/intake/IntakeCardModel.h"
#include "features/intake/IntakeCardSections.h"
#include "features/intake/IntakeChangesSection.h"
#include "features/intake/IntakeDetailView.h"
#include "features/intake/IntakeIdentityRow.h"
#include "features/intake/IntakeStatusCard.h"
#include "features/organisation/CardHeader.h"
#include "features/shared/cards/CardLinkRow.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/shared/widgets/DisclosureGroup.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/visits/VisitFormView.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "support/SaveFaultInjector.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** The card inside a card window of its own, whose pushes the test records. */
class IntakeDetailViewTest : public IntakeCardFixture
{
protected:
    IntakeDetailViewTest()
    {
        // Both callbacks only record, so no second card is built and a test can tell a push on
        // this window's stack from a request for a new window.
        environment->setCardWindowPush([this](const DetailRoute &route) { pushed.append(route); });
        environment->setOpenWindow([this](const DetailRoute &route) { windows.append(route); });
    }

    // Call it once per test: the window takes a single layout, and Qt refuses a second one. The
    // reference stays valid as long as the window, which owns the card.
    IntakeDetailView &showCard(const QUuid &id, QSize size = {640, 1100})
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins({});
        view = new IntakeDetailView(store.repository, sync, id, &window);
        layout->addWidget(view);
        window.resize(size);
        window.show();
        QApplication::setActiveWindow(&window);
        // Waiting for activation gives the card its show event before the test looks at it; a card
        // that was never shown still reports progress.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return *view;
    }

    // Names and booking data come from outside and may contain markup. With Qt's default text
    // format a label would render "Anna <b>Muster</b>" in bold, so every non-empty label below the
    // section, at any depth, has to be set to plain text.
    static void expectPlainText(const QWidget *section)
    {
        for (const QLabel *label : section->findChildren<QLabel *>()) {
            if (!label->text().isEmpty()) {
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            }
        }
    }
    // The buttons' titles in the card's order, with the prominent ones marked, for a readable
    // failure message when an expected button is not there.
    static QStringList buttonTitles(const IntakeStatusCard *card)
    {
        QStringList titles;
        for (const IntakeActionButton *button : card->actionButtons())
            titles.append(button->text() + (button->isProminent() ? u" (hervorgehoben)"_s : QString()));
        return titles;
    }

    // Declared before the environment, which is installed on it. As a member of the derived
    // fixture it is destroyed, together with the card inside, before the inherited store that the
    // card reads from.
    QWidget window;
    NavigationEnvironment *environment = NavigationEnvironment::install(&window);
    // Does not own the card; the window does. The pointer turns null by itself once the card is
    // gone.
    QPointer<IntakeDetailView> view;
    QList<DetailRoute> pushed;
    QList<DetailRoute> windows;
};

// An unlinked booking with one suggested client: the section for assigning is shown, nothing links
// to a card yet, and the booking data starts open because it is needed for the choice.
TEST_F(IntakeDetailViewTest, ABookingToAssignShowsWhatWasBookedWithTheBookingDataOpen)
{
    const QUuid id = addBooking([this](BookingIntakePayloadV5 &payload) {
        payload.snapshot = bookingData();
        IntakeCandidates candidates;
        candidates.client = QList<QUuid>{client};
        payload.candidates = candidates;
    });
    IntakeDetailView &card = showCard(id);
    IntakeCardModel &model = card.model();
    ASSERT_TRUE(model.item());
    EXPECT_EQ(card.cardTitle(), model.item()->record.title());
    // The list fixes the order from top to bottom as well as the selection. The header and the
    // status card are compared through their parent widgets, since the sections hold those
    // containers and not the inner widgets.
    EXPECT_EQ(card.shownSections(),
              (QList<QWidget *>{card.header()->parentWidget(), card.statusCard()->parentWidget(),
                                card.identitySection(), card.assignSection(), card.bookingSection(),
                                card.technicalSection()}));
    // isVisibleTo asks whether the widget would show if the card did, so the answer does not
    // depend on the state of the window itself.
    EXPECT_FALSE(card.changesSection()->isVisibleTo(&card));
    EXPECT_EQ(card.header()->shownTitle(), model.item()->record.title());
    EXPECT_FALSE(card.messageLine()->isVisibleTo(&card));

    const QList<IntakeIdentityRow *> rows = card.identitySection()->findChildren<IntakeIdentityRow *>();
    ASSERT_EQ(rows.size(), 2);
    // The markup has to come through letter by letter; the loop below then checks that the labels
    // do not interpret it either.
    EXPECT_EQ(rows.at(0)->line().titleText(), u"Anna <b>Muster</b>"_s);
    EXPECT_TRUE(card.identitySection()->findChildren<CardLinkRow *>().isEmpty());
    for (const QWidget *section : card.shownSections())
        expectPlainText(section);

    DisclosureGroup *booking = IntakeCardSections::disclosureOf(card.bookingSection());
    DisclosureGroup *technical = IntakeCardSections::disclosureOf(card.technicalSection());
    ASSERT_TRUE(booking && technical);
    EXPECT_TRUE(booking->isExpanded());
    EXPECT_FALSE(technical->isExpanded());
    ViewShots::shoot(window, u"intake-card-assign"_s, false);

    // Closed by hand, the booking data stays closed through reloads; the technical data opens.
    booking->disclosure()->click();
    technical->disclosure()->click();
    EXPECT_EQ(model.showsBooking(), false);
    EXPECT_TRUE(model.showsTechnical());
    // The commit makes the card read again. The disclosure groups are then looked up anew instead
    // of through the earlier pointers, so the check holds even if the reload builds new widgets.
    commitElsewhere();
    settle();
    EXPECT_FALSE(IntakeCardSections::disclosureOf(card.bookingSection())->isExpanded());
    EXPECT_TRUE(IntakeCardSections::disclosureOf(card.technicalSection())->isExpanded());
}

// A booking linked to a client, a pet and a visit names those cards as links, in that order, and
// no longer offers the assignment. The visit still needs work, so the status card leads to the
// visit form.
TEST_F(IntakeDetailViewTest, ALinkedBookingOpensItsCardsAndTheVisitForm)
{
    // The visit's status is committed before the card opens, so the first load already sees it and
    // offers "Besuch ergänzen".
    store.repository.performCommit(MutationOrigin::User, [&](const auto &) {
        store.context().fetchObject<VisitMO>(VisitMO::entityName, visit)->setStatus(u"needsReview"_s);
    });
    const QUuid id = addBooking([this](BookingIntakePayloadV5 &payload) {
        linkAll(payload);
        payload.snapshot = bookingData();
        payload.sourcePresence = u"missing"_s;
    });
    IntakeDetailView &card = showCard(id);
    ASSERT_TRUE(card.statusCard());
    EXPECT_EQ(card.identitySection()->findChild<QLabel *>()->text(), u"Übernommen in"_s);
    QList<DetailRoute> routes;
    for (const CardLinkRow *link : card.identitySection()->findChildren<CardLinkRow *>())
        routes.append(link->route());
    EXPECT_EQ(routes, (QList<DetailRoute>{DetailRoute::client(client), DetailRoute::pet(pet), DetailRoute::visit(visit)}));
    EXPECT_FALSE(card.assignSection()->isVisibleTo(&card));
    // Unlike in the assignment test, the booking data starts closed here, although the same
    // snapshot is stored.
    EXPECT_FALSE(IntakeCardSections::disclosureOf(card.bookingSection())->isExpanded());
    IntakeCardSections::disclosureOf(card.technicalSection())->disclosure()->click();
    ViewShots::shoot(window, u"intake-card-linked"_s, false);

    // The link rows and the status card open cards on this window's stack.
    card.identitySection()->findChildren<CardLinkRow *>().first()->click();
    EXPECT_EQ(pushed, QList<DetailRoute>{DetailRoute::client(client)});

    const QList<IntakeActionButton *> buttons = card.statusCard()->actionButtons();
    // Finds a button by its exact title and gives null when the status card does not offer it.
    const auto button = [&](const QString &title) {
        const auto found = std::find_if(buttons.begin(), buttons.end(),
                                        [&](const IntakeActionButton *b) { return b->text() == title; });
        return found == buttons.end() ? nullptr : *found;
    };
    // This button is checked if it is offered; the one for completing the visit below is required.
    if (IntakeActionButton *open = button(u"Besuch öffnen"_s)) {
        open->click();
        EXPECT_EQ(pushed.last(), DetailRoute::visit(visit));
    }
    IntakeActionButton *complete = button(u"Besuch ergänzen"_s);
    ASSERT_NE(complete, nullptr) << buttonTitles(card.statusCard()).join(u", "_s).toStdString();
    EXPECT_TRUE(complete->isProminent());
    complete->click();
    // The form appears as a descendant of the card, not as a pushed route, and may take a few
    // turns of the event loop, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card.findChild<VisitFormView *>() != nullptr; }));
    auto *form = card.findChild<VisitFormView *>();
    // The form has to edit the linked visit; a form for a new visit would differ in its mode.
    EXPECT_EQ(form->model().mode(), VisitFormModel::Mode::edit(visit));
    form->close();
}

// With the snapshot removed there is nobody to identify and nothing to fold away: the identity
// section is null, and the booking section holds a plain sentence in place of a disclosure group.
TEST_F(IntakeDetailViewTest, AClosedPrivateBookingShowsOnlyWhatWasKept)
{
    const QUuid id = addBooking([](BookingIntakePayloadV5 &payload) {
        payload.state = u"ignored_private"_s;
        payload.privacy = u"private"_s;
        payload.snapshot.reset();
    });
    IntakeDetailView &card = showCard(id, {640, 700});
    EXPECT_EQ(card.identitySection(), nullptr);
    EXPECT_EQ(IntakeCardSections::disclosureOf(card.bookingSection()), nullptr);
    QStringList texts;
    for (const QLabel *label : card.bookingSection()->findChildren<QLabel *>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(u"Aus Datenschutzgründen nur Nummer und Grund gespeichert (privat oder unklar)."_s));
    ViewShots::shoot(window, u"intake-card-closed"_s, false);
}

// Three states without a booking to show. They differ in the progress flag and in the title and
// description of the placeholder, while the card's own title falls back to "Termineingang".
TEST_F(IntakeDetailViewTest, PlaceholdersBeforeTheFirstLoadForAMissingBookingAndAFailedRead)
{
    // Never shown, so it has not loaded anything and still reports progress.
    IntakeDetailView hidden(store.repository, sync, QUuid::createUuid());
    EXPECT_TRUE(hidden.showsProgress());
    EXPECT_EQ(hidden.cardTitle(), u"Termineingang"_s);

    IntakeDetailView &missing = showCard(QUuid::createUuid(), {480, 360});
    EXPECT_FALSE(missing.showsProgress());
    EXPECT_EQ(missing.unavailableView()->title(), u"Eintrag nicht gefunden"_s);
    EXPECT_EQ(missing.unavailableView()->symbolName(), u"questionmark.folder"_s);
    // Not finding the booking is no error, so there is no description; the failed read below has
    // to give one.
    EXPECT_EQ(missing.unavailableView()->description(), QString());

    // The damaged row belongs to another booking than the one the card asks for. The read fails as
    // a whole, so the placeholder changes from "not found" to "could not be loaded".
    addBooking();
    store.context().database().execute(u"UPDATE BookingIntake SET candidatesJSON = X'7B22'"_s);
    // The SQL above goes past the repository and announces nothing; this commit is what makes the
    // card read again.
    commitElsewhere();
    settle();
    EXPECT_EQ(missing.unavailableView()->title(), u"Termineingang konnte nicht geladen werden"_s);
    EXPECT_FALSE(missing.unavailableView()->description().isEmpty());
    EXPECT_EQ(missing.cardTitle(), u"Termineingang"_s);
    ViewShots::shoot(window, u"intake-card-failed-read"_s, false);
}

// The booking itself stays readable while its linked cards do not. The card therefore keeps its
// identity section and puts one notice there, instead of replacing everything with the
// placeholder.
TEST_F(IntakeDetailViewTest, AFailedReadOfTheLinkedCardsIsSaidAboveTheirRows)
{
    const QUuid id = addBooking([this](BookingIntakePayloadV5 &payload) {
        payload.state = u"linked"_s;
        linkAll(payload);
    });
    IntakeDetailView &card = showCard(id);
    ASSERT_TRUE(card.identitySection());
    EXPECT_TRUE(card.identitySection()->findChildren<InlineNotice *>().isEmpty());

    // The overview is kept for this revision; the linked cards read the clients again.
    store.context().database().execute(u"ALTER TABLE Client RENAME TO ClientGone"_s);
    // Renaming the table is no commit, so the reload has to be asked for.
    card.model().reload();
    settle();
    ASSERT_TRUE(card.identitySection());
    const QList<InlineNotice *> notices = card.identitySection()->findChildren<InlineNotice *>();
    ASSERT_EQ(notices.size(), 1);
    // Just the fixed beginning is compared; the reason for the failure follows after the colon.
    EXPECT_TRUE(notices.first()->text().startsWith(u"Verknüpfte Karten konnten nicht geladen werden: "_s));
    EXPECT_TRUE(notices.first()->isVisibleTo(&card));
    ViewShots::shoot(window, u"intake-card-linked-cards-failed"_s, false);
}

// The same decision is tried twice, first with the write of its pending mutation failing, then
// with the store working again.
TEST_F(IntakeDetailViewTest, AFailedDecisionShowsItsMessageInTheHeader)
{
    const QUuid id = addBooking([](BookingIntakePayloadV5 &payload) {
        payload.state = u"error"_s;
        payload.snapshot = bookingData();
    });
    IntakeDetailView &card = showCard(id);
    {
        // The block limits the fault to the first attempt; the injector has to be gone before the
        // second one, which is expected to succeed.
        SaveFaultInjector faults(store.context());
        faults.failWritesTo(PendingMutationMO::entityName);
        card.model().dismissItem();
    }
    ASSERT_TRUE(card.model().message());
    EXPECT_TRUE(card.messageLine()->isVisibleTo(&card));
    EXPECT_EQ(card.messageLine()->text(), *card.model().message());
    ViewShots::shoot(window, u"intake-card-message"_s, false);

    // A stored decision locks every button of the status card at once.
    ASSERT_TRUE(card.statusCard());
    card.model().dismissItem();
    settle();
    // The successful attempt also clears the message left by the failed one.
    EXPECT_FALSE(card.messageLine()->isVisibleTo(&card));
    for (const IntakeActionButton *button : card.statusCard()->actionButtons())
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
}

// Tests the row without a card around it, first how it places the decision button at two widths,
// then its context menu opened from the keyboard.
TEST_F(IntakeDetailViewTest, ACandidateRowOpensItsCardFromItsContextMenu)
{
    IntakeCandidateCard candidate{client, IntakeCandidateCard::Kind::Client, u"Anna <b>Muster</b>"_s, u"Bremen"_s,
                                  client, std::nullopt};
    // Declared before the row, whose callback keeps a reference to it.
    QList<DetailRoute> opened;
    auto *choose = new QPushButton(u"Diesen Kunden verwenden"_s);
    IntakeCandidateRow row(candidate, DetailRoute::client(client),
                           [&opened](const DetailRoute &route) { opened.append(route); }, choose);
    // Takes away the window callback set by the fixture. The menu still lists the entry for a new
    // window, which this test does not trigger.
    environment->setOpenWindow({});
    // The row is a local object, so it is destroyed before the window and takes itself out of the
    // window's children; otherwise the window would delete it a second time.
    row.setParent(&window);
    window.resize(640, 200);
    window.show();
    row.resize(600, row.sizeHint().height());
    // At 600 pixels the decision button fits beside the text; at 220 it no longer does.
    EXPECT_TRUE(row.decisionBeside());
    row.resize(220, 120);
    EXPECT_FALSE(row.decisionBeside());

    row.setFocus();
    QTest::keyClick(&row, Qt::Key_Menu);
    // The key press returns while the menu is still open, so the test can find it as a child of
    // the row. A menu run in its own blocking loop would hold the test here.
    auto *menu = row.findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    QStringList titles;
    for (const QAction *action : menu->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, (QStringList{u"Öffnen"_s, u"In neuem Fenster öffnen"_s}));
    menu->actions().first()->trigger();
    EXPECT_EQ(opened, QList<DetailRoute>{DetailRoute::client(client)});
    menu->close();
}

} // namespace
