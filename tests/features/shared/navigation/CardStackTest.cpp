/*
 * Checks how a stack of cards is shown: a root route plus the pushed routes give a position, and
 * the view builds one card for the position on top. CardPathView does not change the stack itself;
 * its back button only emits backRequested, and a new stack has to come in through showStack().
 * The last test covers the button that hands its route to the opener installed on the window.
 */
#include "features/shared/navigation/CardBackBar.h"
#include "features/shared/navigation/CardPathView.h"
#include "features/shared/navigation/DetailRouteView.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/navigation/OpenInNewWindowButton.h"

#include "features/StoreDependencies.h"
#include "support/ModelStore.h"
#include "support/TestSupport.h"

#include <QtTest/QSignalSpy>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const DetailRoute client = DetailRoute::client(QUuid::fromString(u"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
const DetailRoute pet = DetailRoute::pet(QUuid::fromString(u"11111111-2222-4333-8444-555555555555"));
const DetailRoute visit = DetailRoute::visit(QUuid::fromString(u"66666666-7777-4888-9999-AAAAAAAAAAAA"));

TEST(CardPathPosition, IsTheTopRouteAndTheNumberPushed)
{
    EXPECT_EQ(CardPathPosition::of(client, {}), (CardPathPosition{0, client}));
    // Two routes are pushed over the client, so the depth is 2 and the last one, visit, is on top.
    // With nothing pushed the root itself is the top at depth 0.
    EXPECT_EQ(CardPathPosition::of(client, {pet, visit}), (CardPathPosition{2, visit}));
    // The same card at another depth is another position, so it is built afresh.
    EXPECT_NE(CardPathPosition::of(client, {client}), CardPathPosition::of(client, {}));
}

class CardPathViewTest : public testing::Test
{
protected:
    // Declared before the view because the view's initialiser opens its dependencies from this
    // path; it is also destroyed after the view.
    ModelStore files;
    CardPathView view{openStoreDependencies(files.path())};
};

TEST_F(CardPathViewTest, ShowsOnlyTheTopCardAndTheBackBarWhileCardsArePushed)
{
    view.showStack(client, {});
    EXPECT_EQ(view.card()->route(), client);
    EXPECT_FALSE(view.hasBackBar());

    view.showStack(client, {pet});
    EXPECT_EQ(view.card()->route(), pet);
    EXPECT_TRUE(view.hasBackBar());
    // findChildren() searches the whole child tree, so a replaced card must have left it by now,
    // even if its deletion is still to come.
    EXPECT_EQ(view.findChildren<DetailRouteView *>().size(), 1);
}

TEST_F(CardPathViewTest, BuildsTheCardAfreshOnlyWhenThePositionChanges)
{
    view.showStack(client, {pet});
    // A QPointer turns null when its object is destroyed, which lets the test tell a card that is
    // merely hidden from one that is gone.
    const QPointer<DetailRouteView> first = view.card();
    view.showStack(client, {pet});
    EXPECT_EQ(view.card(), first.data());

    view.showStack(client, {});
    EXPECT_TRUE(first->isHidden());
    // The replaced card is hidden at once but deleted later. No event loop runs here, so the
    // deferred deletion has to be delivered by hand before the pointer can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(view.card()->route(), client);
}

TEST_F(CardPathViewTest, TheBackBarAsksTheOwnerToPop)
{
    view.showStack(client, {pet});
    QSignalSpy back(&view, &CardPathView::backRequested);
    QPushButton *button = view.findChild<CardBackBar *>()->button();
    EXPECT_EQ(button->text(), u"Zurück"_s);
    EXPECT_EQ(button->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    button->click();
    EXPECT_EQ(back.count(), 1);
}

TEST(OpenInNewWindowButton, OpensTheRouteThroughTheWindowsOpener)
{
    QWidget window;
    QList<DetailRoute> opened;
    // The opener is installed on the window, and the button is created as that window's child. It
    // captures the list by reference, which is fine as click() calls it before returning.
    NavigationEnvironment::install(&window)->setOpenWindow(
        [&opened](const DetailRoute &route) { opened.append(route); });
    auto *button = new OpenInNewWindowButton(visit, &window);
    EXPECT_EQ(button->text(), u"In neuem Fenster öffnen"_s);
    button->click();
    EXPECT_EQ(opened, QList<DetailRoute>{visit});
}

} // namespace
