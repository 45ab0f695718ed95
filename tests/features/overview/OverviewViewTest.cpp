/*
 * Drives the real page widget with keys, mouse and context menu events and checks the result in
 * the shared navigation and list state. The host widget carries the navigation environment,
 * through which the page reaches both objects. Each show() builds a new page from the store's
 * current content, so a test fills the store first, then shows the page and lets the layouts
 * settle before it looks at geometry or rows. The last test renders screenshots of the empty,
 * filled, failed and narrow page.
 */
#include "OverviewFixture.h"

#include "features/MenuActionTexts.h"
#include "features/ViewShots.h"
#include "features/overview/OverviewShortcutButton.h"
#include "features/overview/OverviewView.h"
#include "features/shared/sync/SyncStatusSource.h"
#include "features/overview/OverviewVisitRow.h"
#include "features/shared/brand/BrandPanel.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/widgets/AdaptiveGrid.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/statistics/DatasetPageLoader.h"
#include "features/statistics/KPITile.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QContextMenuEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/** The page inside a host that stands in for the main window's environment. */
class OverviewViewTest : public OverviewFixture
{
protected:
    OverviewViewTest()
    {
        // The environment is complete before any page is created as a child of the host.
        NavigationEnvironment *environment = NavigationEnvironment::install(&host);
        environment->setMainNavigation(&navigation);
        environment->setListState(&listState);
        new QVBoxLayout(&host);
        host.resize(900, 720);
    }

    OverviewView &show()
    {
        // Replaces the page of an earlier call, and deleting null on the first call does nothing.
        // Pointers to the old page's tiles, rows or buttons are invalid from here on.
        delete view;
        view = new OverviewView(store.repository, SyncStatusSource::localOnly(), &host, [this] { return now; });
        host.layout()->addWidget(view);
        host.show();
        settle();
        return *view;
    }

    // Each layout that settles asks the one around it on a later turn of the loop.
    static void settle()
    {
        for (int turn = 0; turn < 4; ++turn)
            QCoreApplication::processEvents();
    }

    // Needs a page, so show() must have run before.
    QStringList shortcutTexts() const
    {
        QStringList texts;
        for (const OverviewShortcutButton *button : view->shortcutButtons())
            texts.append(button->text());
        return texts;
    }

    /** A store with visits of this and the last month, one amount unknown, and flagged cards. */
    QUuid fillSalon()
    {
        const QUuid bello = addOwnerAndPet(u"Anna Muster"_s, u"Bello"_s, u"dog"_s, u" Pudel "_s);
        const QUuid minka = addOwnerAndPet(u"<b>Ben</b> & Söhne"_s, u"Minka"_s, u"cat"_s);
        const QUuid piep = addOwnerAndPet(u"Carla Lang-Namen-Trägerin von und zu Hohenberg"_s,
                                          u"Piep der Wellensittich mit langem Namen"_s, u"bird"_s,
                                          u"Wellensittich"_s);
        // Kept for tests that later add another visit for Bello. The returned id is that of his
        // visit on 1 March.
        salonPet = bello;
        const QUuid first = addListVisit(bello, {.day = u"2026-03-01"_s, .amountCents = 4550, .tipCents = 500});
        // Created later on the same day as Bello's visit, so it sorts before it and Bello's visit
        // becomes the second row.
        addListVisit(minka, {.day = u"2026-03-01"_s, .amountCents = std::nullopt, .createdAfter = 10});
        addListVisit(piep, {.day = u"2026-02-20"_s, .amountCents = 12000});
        addListVisit(bello, {.day = u"2026-02-11"_s, .status = u"cancelled"_s});
        // Newest by creation but undated, so it must not appear among the recent visits.
        addListVisit(minka, {.day = std::nullopt, .amountCents = 3000, .createdAfter = 99});
        flag(SectionOwner::pet(bello), u"Beißt"_s, true);
        flag(SectionOwner::pet(minka), u"Herzkrank"_s, true);
        return first;
    }

    // Owns the page as its parent. Members of this class are destroyed before those of the
    // fixture, so the page is gone while store, navigation and list state still exist.
    QWidget host;
    OverviewView *view = nullptr;
    QUuid salonPet;
};

} // namespace

TEST_F(OverviewViewTest, AnEmptyStoreShowsZerosAndNoVisits)
{
    show();
    EXPECT_EQ(view->heading()->text(), u"Tandor · März 2026"_s);
    EXPECT_EQ(view->heading()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(view->loadError()->isVisibleTo(view));
    ASSERT_EQ(view->tiles().size(), 4);
    EXPECT_EQ(view->tiles()[0]->content().value, u"0"_s);
    EXPECT_TRUE(view->noVisitsLabel()->isVisibleTo(view));
    EXPECT_TRUE(view->visitRows().isEmpty());
    EXPECT_EQ(shortcutTexts().size(), 6);

    // The clients tile opens the month's completed visits grouped by client.
    QTest::keyClick(view->tiles()[3], Qt::Key_Return);
    EXPECT_EQ(navigation.section(), SidebarSection::Visits);
    EXPECT_EQ(listState.visits().grouping, VisitGroupingMode::Clients);
    // Goes back to the overview so that the next check sees a change made by the shortcut and not
    // the tile's leftover.
    navigation.selectSection(SidebarSection::Overview, false);
    QTest::keyClick(view->shortcutButtons()[1], Qt::Key_Return);
    EXPECT_EQ(navigation.section(), SidebarSection::Pets);
    EXPECT_EQ(listState.pets().species, SpeciesFilter::Dog);
}

TEST_F(OverviewViewTest, RowsOpenTheirVisitByPointerReturnAndMenu)
{
    const QUuid first = fillSalon();
    show();
    EXPECT_FALSE(view->noVisitsLabel()->isVisibleTo(view));
    const QList<OverviewVisitRow *> rows = view->visitRows();
    // Four of the five stored visits, because the undated one is missing.
    ASSERT_EQ(rows.size(), 4);
    // The breed was stored with spaces around it and is shown trimmed.
    EXPECT_EQ(rows[1]->lineText(), u"Bello · Pudel · Anna Muster"_s);
    EXPECT_EQ(shortcutTexts().last(), u"Karten mit wichtigem Hinweis: 2"_s);

    rows[1]->setFocus();
    QTest::keyClick(rows[1], Qt::Key_Return);
    EXPECT_EQ(navigation.selection(), DetailRoute::visit(first));
    EXPECT_EQ(navigation.section(), SidebarSection::Visits);
    EXPECT_EQ(listState.returnSection(), SidebarSection::Overview);

    // Each way of opening starts from the overview again, otherwise the checks would pass on the
    // state left by the previous one.
    navigation.selectSection(SidebarSection::Overview, false);
    const QPoint middle = rows[1]->rect().center();
    // Sent as a keyboard event, the way the menu key opens a context menu, with the row's centre
    // as its position.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, middle, rows[1]->mapToGlobal(middle));
    QApplication::sendEvent(rows[1], &menuKey);
    ASSERT_NE(view->visitMenu(), nullptr);
    EXPECT_EQ(menuActionTexts(view->visitMenu()), (QStringList{u"Öffnen"_s, u"In neuem Fenster öffnen"_s}));
    // Triggers the action directly, without having to place a click on the popup.
    view->visitMenu()->actions().first()->trigger();
    EXPECT_EQ(navigation.selection(), DetailRoute::visit(first));

    navigation.selectSection(SidebarSection::Overview, false);
    QTest::mouseClick(rows[1], Qt::LeftButton);
    EXPECT_EQ(navigation.section(), SidebarSection::Visits);
}

TEST_F(OverviewViewTest, TheTilesReflowWithTheWidth)
{
    show();
    // Columns of at least 200 with 12 between them, inside the page's padding of 24 and the host's
    // margins, from the narrowest page the window allows; four tiles fill four of six columns.
    for (const auto &[width, columns] : {std::pair{520, 2}, std::pair{760, 3}, std::pair{1400, 4}}) {
        host.resize(width, 720);
        settle();
        // Tiles in one column share their x position, so the number of distinct values is the
        // number of columns in use.
        QSet<int> lefts;
        for (const KPITile *tile : view->tiles()) {
            lefts.insert(tile->x());
            EXPECT_GE(tile->width(), 200) << width;
        }
        EXPECT_EQ(lefts.size(), columns) << width;
    }
}

TEST_F(OverviewViewTest, Screens)
{
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        // Rebuilds the page inside the callback, so each picture shows a page created for that
        // run.
        show();
        ViewShots::shoot(host, u"overview-empty"_s + suffix, false);
    });

    // Comes after the empty pictures because both sets use the same store.
    const QUuid first = fillSalon();
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        show();
        ViewShots::shoot(host, u"overview-salon"_s + suffix, false);
    });

    // Hide, save, damage, show: the page has a change to read and fails on it, so the error notice
    // appears over the earlier figures.
    view->model().setShown(false);
    saveVisit(salonPet, 2026, 3, 1);
    damageUnsaved(first);
    view->model().setShown(true);
    settle();
    EXPECT_TRUE(view->loadError()->isVisibleTo(view));
    ViewShots::shoot(host, u"overview-load-error"_s, false);
    // Narrows the page while the error is still showing, so the last picture contains the notice
    // too.
    host.resize(520, 900);
    settle();
    ViewShots::shoot(host, u"overview-narrow"_s, false);
}
