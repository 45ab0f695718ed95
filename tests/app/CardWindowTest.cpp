/*
 * Checks the life of card windows, from the path inside one window to the set of windows that
 * CardWindows manages. The first test needs only the navigation object; the others start a
 * session, since a window's content depends on an open store. They cover links inside a window,
 * reopening and switching the store, and where new windows are placed. Placement depends on
 * earlier windows: a closed one leaves its frame behind and an open one pushes the next aside.
 */
#include "app/CardWindowContent.h"
#include "app/CardWindowNavigation.h"
#include "app/CardWindowRoot.h"
#include "app/CardWindows.h"
#include "app/WindowGeometry.h"
#include "features/shared/navigation/CardPathView.h"
#include "features/shared/navigation/DetailRouteView.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/widgets/ContentUnavailableView.h"

#include "SessionFixture.h"
#include "features/LayoutChecks.h"
#include "support/TestSupport.h"

#include <QtGui/QScreen>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace {

// Fixed IDs for which the tests add no records; the routes alone are enough here.
const DetailRoute client = DetailRoute::client(QUuid::fromString(u"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
const DetailRoute pet = DetailRoute::pet(QUuid::fromString(u"11111111-2222-4333-8444-555555555555"));

/** The default size as far as the window's screen has room for it below a title bar. */
QSize defaultSizeOn(const QWidget &window)
{
    // Fits the default size by the same rules as the window, so the expectation also holds on a
    // small screen.
    return WindowGeometry::fitted(QRect({}, CardWindowRoot::defaultSize), window.minimumSize(),
                                  window.screen()->availableGeometry(), WindowGeometry::frameAllowance)
        .size();
}

TEST(CardWindowNavigation, NotifiesOnlyRealChanges)
{
    CardWindowNavigation navigation(client);
    QSignalSpy changes(&navigation, &CardWindowNavigation::pathChanged);
    // On an empty path neither going back nor setting an empty path changes anything, so no signal
    // may come.
    navigation.goBack();
    navigation.setPath({});
    EXPECT_EQ(changes.count(), 0);

    navigation.push(pet);
    // The push already made this the path, so the count stays at 1 until goBack() raises it to 2.
    navigation.setPath({pet});
    EXPECT_EQ(changes.count(), 1);
    navigation.goBack();
    EXPECT_TRUE(navigation.path().isEmpty());
    EXPECT_EQ(changes.count(), 2);
}

class CardWindowTest : public SessionFixture
{
protected:
    // Null while the window shows the "unavailable" view, so followLink() needs an open store.
    CardWindowContent *contentOf(const CardWindowRoot &window)
    {
        return qobject_cast<CardWindowContent *>(window.content());
    }
    /** Follows a card link from inside the window. */
    void followLink(CardWindowRoot &window, const DetailRoute &route)
    {
        // Calls the push function from the environment of the card on top, so no link row has to
        // exist in that card.
        NavigationEnvironment::of(contentOf(window)->pathView()->card()).cardWindowPush(route);
    }
};

TEST_F(CardWindowTest, WithoutAnOpenStoreTheWindowSaysSo)
{
    startSession(AppLaunchState::testHost(), StoreSelection::Production, AppFlavor::Production);
    // Three ways to have nothing to show: a session without an open store, no session at all, and
    // no route. All give the same message.
    for (CardWindowRoot *window : {new CardWindowRoot(client, session.get(), {}),
                                   new CardWindowRoot(client, nullptr, {}),
                                   new CardWindowRoot(std::nullopt, session.get(), {})}) {
        const auto *unavailable = qobject_cast<ContentUnavailableView *>(window->content());
        ASSERT_NE(unavailable, nullptr);
        EXPECT_EQ(unavailable->title(), u"Karte nicht verfügbar"_s);
        EXPECT_EQ(unavailable->description(), u"Die Kundendatenbank ist nicht geöffnet."_s);
        EXPECT_EQ(window->windowTitle(), u"Karte"_s);
        delete window;
    }
}

TEST_F(CardWindowTest, CardLinksPushOntoTheWindowsOwnStack)
{
    openSession();
    CardWindowRoot window(client, session.get(), {});
    followLink(window, pet);
    CardPathView *stack = contentOf(window)->pathView();
    // The pushed route is on top, and the back bar and window title follow it.
    EXPECT_EQ(stack->card()->route(), pet);
    EXPECT_TRUE(stack->hasBackBar());
    EXPECT_EQ(window.windowTitle(), u"Tier"_s);
}

TEST_F(CardWindowTest, ReopeningTheSameStoreKeepsTheWindowAndStartsItOnItsRoot)
{
    openSession();
    CardWindowRoot window(client, session.get(), {});
    window.show();
    followLink(window, pet);

    // The pet was pushed before this, so an empty path afterwards shows that the window went back
    // to its root.
    session->reopenCurrentStore();
    settle();

    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.contentGeneration(), 1);
    // The content is fetched anew through contentOf() after reopening, not through a pointer from
    // before.
    EXPECT_TRUE(contentOf(window)->navigation()->path().isEmpty());
    EXPECT_EQ(contentOf(window)->pathView()->card()->route(), client);
}

TEST_F(CardWindowTest, SwitchingToAnotherStoreClosesTheWindow)
{
    openSession();
    CardWindowRoot window(client, session.get(), {});
    window.show();
    EXPECT_EQ(window.openedIn(), StoreSelection::Development);

    session->switchStore(StoreSelection::ImportReview);
    // No settle() comes before this, so the window has to be hidden by the time switchStore()
    // returns.
    EXPECT_FALSE(window.isVisible());
}

TEST_F(CardWindowTest, EachRouteHasOneWindowThatOpeningAgainBringsForward)
{
    openSession();
    CardWindows windows(session.get());
    windows.open(client);
    CardWindowRoot *first = windows.window(client);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), defaultSizeOn(*first));

    windows.open(client);
    // The same pointer shows that the second call made no new window.
    EXPECT_EQ(windows.window(client), first);
    windows.open(pet);
    EXPECT_NE(windows.window(pet), first);

    // A closed window gives way to a new one.
    first->close();
    windows.open(client);
    EXPECT_NE(windows.window(client), nullptr);
    EXPECT_TRUE(windows.window(client)->isVisible());
    // Lets the closed window's pending work run; its late cleanup must not remove the new window
    // registered for the same route.
    settle();
    EXPECT_NE(windows.window(client), nullptr);
}

TEST_F(CardWindowTest, AWindowTakesTheFrameTheLastOfItsKindClosedWithSetOffFromOneStillOpen)
{
    openSession();
    CardWindows windows(session.get());
    windows.open(client);
    CardWindowRoot *first = windows.window(client);
    const QRect frame(120, 90, 560, 640);
    first->setGeometry(frame);
    // A window system may apply a geometry with delay, and closing too early would leave another
    // frame to remember.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->geometry() == frame; }));
    first->close();

    windows.open(client);
    EXPECT_EQ(windows.window(client)->geometry(), frame);
    const DetailRoute otherClient = DetailRoute::client(QUuid::createUuid());
    windows.open(otherClient);
    constexpr int step = WindowGeometry::cascadeStep;
    // The window at `frame` is still open, so the next one moves by one step to the right and
    // down, with x = 120 + step, y = 90 + step and the size still 560 by 640.
    EXPECT_EQ(windows.window(otherClient)->geometry(), frame.translated(step, step));
    // Each kind of card keeps a frame of its own; pets have none yet.
    windows.open(pet);
    EXPECT_EQ(windows.window(pet)->size(), defaultSizeOn(*windows.window(pet)));
}

TEST_F(CardWindowTest, WindowsOfOneKindOpenSetOffFromEachOtherInsideTheScreen)
{
    openSession();
    CardWindows windows(session.get());
    QList<QPoint> places;
    for (int index = 0; index < 3; ++index) {
        // A new ID each round, because a known route would only bring its window forward.
        const DetailRoute route = DetailRoute::client(QUuid::createUuid());
        windows.open(route);
        const CardWindowRoot *window = windows.window(route);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(LayoutChecks::outsideScreen(*window), QString()) << index;
        // Compared before its own corner is added, otherwise each window would collide with
        // itself.
        EXPECT_FALSE(places.contains(window->geometry().topLeft())) << index;
        places.append(window->geometry().topLeft());
    }
}

} // namespace
