/*
 * Runs two scenarios for a client card and a pet card: the card column of the main window, which
 * drops a deleted card, and a card window of its own, which keeps it and says that it is in the
 * trash. The fixture stores one client with one pet, so each card has a link to the other. The
 * parameter row supplies the route's kind and the expected titles.
 */
#include "app/CardColumn.h"
#include "app/CardWindowRoot.h"
#include "app/MainSplitModel.h"
#include "app/MainSplitView.h"
#include "domain/clients/ClientDraft.h"
#include "domain/navigation/SidebarSection.h"
#include "features/shared/cards/CardDetailView.h"
#include "features/session/AppDependencies.h"
#include "features/session/StoreDisplayInfo.h"
#include "features/shared/cards/CardLinkRow.h"
#include "features/shared/navigation/CardPathView.h"
#include "features/shared/navigation/DetailRouteView.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/shared/widgets/LoadStatePlaceholder.h"
#include "features/shared/widgets/MessageBox.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

#include "SessionFixture.h"
#include "features/LayoutChecks.h"
#include "support/ModelStore.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** Client and pet routes in the main window's card column and in card windows show their cards. */
class CardRouteTest : public SessionFixture
{
protected:
    CardRouteTest()
    {
        // Has to come first: dependencies() dereferences what the session's state holds once a
        // store is open.
        openSession();
        // A box that a test did not prepare for is cancelled, so an unexpected question cannot
        // delete anything.
        MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel);
        StoreContext &context = dependencies().persistence().context();
        ClientMO *anna = addClient(context, u"Anna Muster"_s);
        anna->setCity(u"Köln"_s);
        client = *anna->id();
        pet = *addPet(anna, u"Bello"_s)->id();
        context.save();
    }
    // The answers are set through static calls and would otherwise carry over into the next test.
    ~CardRouteTest() override { MessageBox::reset(); }

    AppDependencies &dependencies() { return *session->state().dependencies(); }
    // Searches below the route view that the stack shows. Null comes back for a null stack, a
    // stack without a card or a card of another type, so callers assert before they use it.
    template <typename Card>
    static Card *cardIn(const CardPathView *stack)
    {
        return stack && stack->card() ? stack->card()->findChild<Card *>() : nullptr;
    }

    // Plain IDs taken from the stored objects; the tests build their routes from them.
    QUuid client;
    QUuid pet;
};

struct CardRouteCase
{
    // Becomes part of the test's name, so GoogleTest needs it unique and without spaces.
    const char *name;
    DetailRoute::Kind kind;
    SidebarSection section;
    QString title;
    QString trashTitle;
    // The window title after the delete: the bare kind, so "Anna Muster" turns into "Kunde".
    QString titleAfter;
};

class CardRouteCases : public CardRouteTest, public testing::WithParamInterface<CardRouteCase>
{
protected:
    DetailRoute route() const
    {
        return GetParam().kind == DetailRoute::Kind::Pet ? DetailRoute::pet(pet) : DetailRoute::client(client);
    }
    /** The client's pet row, or the pet's owner row: the card's first link. */
    DetailRoute linked() const
    {
        return GetParam().kind == DetailRoute::Kind::Pet ? DetailRoute::client(client) : DetailRoute::pet(pet);
    }
};

// Follows a link, goes back and deletes, checking the navigation state and the card's lifetime
// after each step.
TEST_P(CardRouteCases, TheCardColumnShowsTheCardAndLeavesItAfterADelete)
{
    MainSplitView view(new MainSplitModel(StoreDisplayInfo{StoreEnvironment::Development, u"/tmp/x"_s},
                                          session->state().dependencies(), GetParam().section,
                                          session.get()),
                       {});
    view.resize(1180, 760);
    view.show();
    // The window must be on screen before a simulated mouse click can reach the link.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    MainNavigation &navigation = view.model().navigation();
    navigation.selectEntry(route(), false);
    // QPointer becomes null when the card is destroyed, which the isNull() checks below rely on; a
    // raw pointer would dangle.
    QPointer<CardDetailView> card = cardIn<CardDetailView>(view.cardColumn()->pathView());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->cardTitle(), GetParam().title);

    // The link pushes onto the main window's stack; the card goes after the click.
    auto *link = card->findChild<CardLinkRow *>();
    ASSERT_NE(link, nullptr);
    QTest::mouseClick(link, Qt::LeftButton);
    // The clicked link is part of the card being replaced, so the card can only be destroyed after
    // the click has been handled.
    settle();
    // The path holds just the pushed route; the selected entry beneath it is not part of the list.
    EXPECT_EQ(navigation.detailPath(), QList<DetailRoute>{linked()});
    EXPECT_TRUE(card.isNull());

    // Returns to the selected entry. Its first card is gone, so the new one has to be looked up.
    navigation.goBack();
    card = cardIn<CardDetailView>(view.cardColumn()->pathView());
    ASSERT_NE(card, nullptr);
    // Must precede the click, which asks for confirmation; without it the fixture's Cancel would
    // keep the card.
    MessageBox::setNextAnswer(MessageBox::Answer::Confirm);
    card->deleteButton()->click();
    settle();
    EXPECT_EQ(navigation.selection(), std::nullopt);
    // With nothing selected the list takes the card column's room.
    EXPECT_FALSE(view.cardColumn()->isVisible());
    EXPECT_TRUE(card.isNull());
}

// A card window has no list to fall back on, so the deleted card stays and its placeholder names
// the trash.
TEST_P(CardRouteCases, ACardWindowKeepsTheCardAfterADeleteAndSaysWhere)
{
    const CardRouteCase &row = GetParam();
    CardWindowRoot window(route(), session.get(), {});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), row.title);
    auto *stack = window.content()->findChild<CardPathView *>();
    CardDetailView *card = cardIn<CardDetailView>(stack);
    ASSERT_NE(card, nullptr);

    MessageBox::setNextAnswer(MessageBox::Answer::Confirm);
    card->deleteButton()->click();
    settle();
    // The same object as before the delete, not a new card for the same route.
    EXPECT_EQ(cardIn<CardDetailView>(stack), card);
    EXPECT_TRUE(LayoutChecks::seen(*card->placeholder()));
    EXPECT_EQ(card->placeholder()->content().title, row.trashTitle);
    EXPECT_EQ(window.windowTitle(), row.titleAfter);
}

// The lambda names the runs after the rows, so a failure reads "Client" or "Pet" instead of an
// index.
INSTANTIATE_TEST_SUITE_P(
    Cards, CardRouteCases,
    testing::Values(CardRouteCase{"Client", DetailRoute::Kind::Client, SidebarSection::Clients,
                                  u"Anna Muster"_s, u"Kunde im Papierkorb"_s, u"Kunde"_s},
                    CardRouteCase{"Pet", DetailRoute::Kind::Pet, SidebarSection::Pets, u"Bello"_s,
                                  u"Tier im Papierkorb"_s, u"Tier"_s}),
    [](const testing::TestParamInfo<CardRouteCase> &row) { return std::string(row.param.name); });

} // namespace
