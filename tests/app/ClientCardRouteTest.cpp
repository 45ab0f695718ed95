/*
 * Follows a client card through the main window's card column and through a window of its own. The
 * fixture stores one client with one pet; the tests open the client, check its title and delete
 * it. In the column the card is destroyed and the selection cleared, while the card window keeps
 * the same card and shows its trash placeholder. The column test also follows the pet row and
 * comes back before it deletes.
 */
#include "app/CardColumn.h"
#include "app/CardWindowRoot.h"
#include "app/MainSplitModel.h"
#include "app/MainSplitView.h"
#include "domain/clients/ClientDraft.h"
#include "domain/navigation/SidebarSection.h"
#include "features/clients/ClientCardContent.h"
#include "features/clients/ClientDetailView.h"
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
#include "support/ModelStore.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** Client routes in the main window's card column and in card windows show the client card. */
class ClientCardRouteTest : public SessionFixture
{
protected:
    ClientCardRouteTest()
    {
        // The lines below reach the store through dependencies(), which needs the open session.
        openSession();
        // The default for questions a test did not expect; each delete sets Confirm for its own
        // box.
        MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel);
        StoreContext &context = dependencies().persistence().context();
        ClientMO *anna = addClient(context, u"Anna Muster"_s);
        anna->setCity(u"Köln"_s);
        client = *anna->id();
        pet = *addPet(anna, u"Bello"_s)->id();
        // Client and pet are saved together, before a test builds its first view.
        context.save();
    }
    // Clears the static answers so that the next test starts without them.
    ~ClientCardRouteTest() override { MessageBox::reset(); }

    AppDependencies &dependencies() { return *session->state().dependencies(); }
    static ClientDetailView *clientCardIn(const CardPathView *stack)
    {
        // Null for a missing stack, an empty one or a card that is not a client's, for instance
        // after the pet has been pushed.
        return stack && stack->card() ? stack->card()->findChild<ClientDetailView *>() : nullptr;
    }

    QUuid client;
    QUuid pet;
};

TEST_F(ClientCardRouteTest, TheCardColumnShowsTheClientAndLeavesItAfterADelete)
{
    MainSplitView view(new MainSplitModel(StoreDisplayInfo{StoreEnvironment::Development, u"/tmp/x"_s},
                                          session->state().dependencies(), SidebarSection::Clients,
                                          session.get()),
                       {});
    view.resize(1180, 760);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    MainNavigation &navigation = view.model().navigation();
    // Selecting the entry puts its card in the column at once, as the lookup that follows does not
    // wait.
    navigation.selectEntry(DetailRoute::client(client), false);
    // Watches the card's lifetime: the pointer turns null on destruction, so it can be tested
    // after the click and after the delete.
    QPointer<ClientDetailView> card = clientCardIn(view.cardColumn()->pathView());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->cardTitle(), u"Anna Muster"_s);
    ASSERT_NE(card->content(), nullptr);

    // The pet row pushes onto the main window's stack; the client card goes after the click.
    ASSERT_EQ(card->content()->petLinks().size(), 1);
    // The client has a single pet, so the only link leads to Bello.
    QTest::mouseClick(card->content()->petLinks()[0], Qt::LeftButton);
    settle();
    // Only the pet is on the path; the client remains the selection underneath.
    EXPECT_EQ(navigation.detailPath(), QList<DetailRoute>{DetailRoute::pet(pet)});
    EXPECT_TRUE(card.isNull());

    navigation.goBack();
    // Going back built a new client card, since the check above showed the first one destroyed.
    card = clientCardIn(view.cardColumn()->pathView());
    ASSERT_NE(card, nullptr);
    // Applies to the next box only, so it is set right before the click that opens it.
    MessageBox::setNextAnswer(MessageBox::Answer::Confirm);
    card->deleteButton()->click();
    settle();
    // The deleted client was the selected entry, and no other entry takes its place.
    EXPECT_EQ(navigation.selection(), std::nullopt);
    EXPECT_TRUE(view.cardColumn()->placeholder()->isVisible());
    EXPECT_TRUE(card.isNull());
}

TEST_F(ClientCardRouteTest, ACardWindowKeepsTheClientAfterADeleteAndSaysWhere)
{
    CardWindowRoot window(DetailRoute::client(client), session.get(), {});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), u"Anna Muster"_s);
    auto *stack = window.content()->findChild<CardPathView *>();
    ClientDetailView *card = clientCardIn(stack);
    // Stops the test here if the window shows no client card, before the pointer is used.
    ASSERT_NE(card, nullptr);

    MessageBox::setNextAnswer(MessageBox::Answer::Confirm);
    card->deleteButton()->click();
    settle();
    // The card survives its client's delete in this window, so the pointer from before is still
    // the one on the stack.
    EXPECT_EQ(clientCardIn(stack), card);
    EXPECT_TRUE(card->placeholder()->isVisible());
    EXPECT_EQ(card->placeholder()->content().title, u"Kunde im Papierkorb"_s);
    // The client's name gives way to the bare kind of card.
    EXPECT_EQ(window.windowTitle(), u"Kunde"_s);
}

} // namespace
