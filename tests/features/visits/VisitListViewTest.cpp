/*
 * Drives the visit list in a real, active window and checks what the user would see: selection,
 * menus, sorting, column widths, tooltips, the empty state and pictures of it. VisitViewHost sets
 * up the window with its navigation environment, and VisitListViewTest builds a new host on each
 * show() over the store, list state and navigation it shares with the test. Tests add visits, call
 * show() and then send clicks and keys. Results are read back from the table, the navigation's
 * selection or the recorded windows. Widths are compared with the table's own measures rather than
 * with fixed pixel counts.
 */
#include "VisitListFixture.h"

#include "domain/trash/TrashGate.h"
#include "features/StoreSandbox.h"
#include "features/MenuActionTexts.h"
#include "features/ViewShots.h"
#include "features/lists/StaleSelectionNotice.h"
#include "features/lists/FilterBar.h"
#include "features/lists/FilterBarModel.h"
#include "features/organisation/tags/TagChip.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/widgets/CRMSearchable.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/shared/widgets/MessageBox.h"
#include "features/shared/widgets/PlainToolTip.h"
#include "features/trash/TrashSyncState.h"
#include "features/visits/VisitDetailView.h"
#include "features/visits/VisitFormView.h"
#include "features/visits/VisitListView.h"
#include "features/visits/VisitTableCell.h"
#include "features/visits/VisitTableColumns.h"
#include "features/visits/VisitTableModel.h"
#include "features/visits/VisitTableView.h"

#include "support/ModelStore.h"

#include <QtGui/QAction>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** The columns in the order shown, hidden ones left out. */
QStringList visitViewShownColumns(const QHeaderView &header)
{
    QStringList titles;
    for (int visual = 0; visual < header.count(); ++visual) {
        // Walks the visual positions and maps each to its logical column, so a section that was
        // moved appears where the user sees it.
        const int column = header.logicalIndex(visual);
        if (!header.isSectionHidden(column))
            titles.append(VisitTableColumns::at(column).title);
    }
    return titles;
}

/** The dates and amounts of the visits that their cells do not show whole, with their room. */
QStringList visitViewCutFigures(const VisitListView &view, const QList<QUuid> &visits)
{
    const VisitTableView &table = *view.table();
    // Measured in the table's own font with fractional widths, so a text that is too wide by less
    // than a pixel still counts as cut.
    const QFontMetricsF metrics(table.font());
    QStringList cut;
    for (const VisitColumn column : {VisitColumn::Date, VisitColumn::Amount, VisitColumn::Tip}) {
        const int number = VisitTableColumns::numberOf(column);
        for (const QUuid &visit : visits) {
            const QModelIndex cell = view.model().indexOf(visit, number);
            // The room is what contentRect leaves of the cell, not the whole section, so a column
            // can be wider than its text and still cut it.
            const int room = VisitTableCell::contentRect(table.visualRect(cell), number).width();
            if (metrics.horizontalAdvance(cell.data().toString()) > room)
                cut.append(cell.data().toString() + u" in "_s + QString::number(room));
        }
    }
    return cut;
}

/** A window with the main window's environment around one visit list. */
struct VisitViewHost
{
    // The environment is installed on the window before the view is built as its child. The
    // callback keeps a reference to the caller's list, so routes opened from this host land there.
    // The view's time function returns the same instant on each call, so nothing that asks it
    // depends on the day of the run.
    VisitViewHost(CRMRepository &repository, ListStateStore &state, MainNavigation &navigation,
                  QList<DetailRoute> &windows)
    {
        NavigationEnvironment *environment = NavigationEnvironment::install(&window);
        environment->setMainNavigation(&navigation);
        environment->setListState(&state);
        environment->setOpenWindow([&windows](const DetailRoute &route) { windows.append(route); });
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins({});
        view = new VisitListView(repository, TrashSyncState::notYetKnown(), &window,
                                 [] { return testInstant(7200); });
        layout->addWidget(view);
        window.resize(900, 640);
        window.show();
        window.activateWindow();
        // Focus and shortcut checks need an active window. A constructor cannot use the fatal
        // ASSERT macros, because they return a value-less result from the function, so a failure
        // is only recorded here.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Owns the view through Qt's parent relation, so destroying the host destroys the view as
    // well.
    QWidget window;
    // Not owning; valid as long as the window above.
    VisitListView *view = nullptr;
};

// GoogleTest builds a new fixture for each test, so the unattended answer is set before a test
// body runs and reset after it. Apart from the constructor and destructor, the helpers assume that
// show() has been called.
class VisitListViewTest : public VisitListFixture
{
protected:
    VisitListViewTest() { MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel); }
    ~VisitListViewTest() override { MessageBox::reset(); }

    // Without an argument the view works on the fixture's own list state; a test that checks saved
    // layouts passes its own, which has to outlive the host. References taken from view() or
    // table() before a repeated call are dangling afterwards.
    VisitListView &show(ListStateStore *state = nullptr)
    {
        // The old window has to go first. The assignment alone would build the new host before
        // destroying the old one, and for that time two views would share one list state and
        // navigation.
        host.reset();
        host = std::make_unique<VisitViewHost>(store.repository, state ? *state : listState, navigation, windows);
        return *host->view;
    }
    VisitListView &view() { return *host->view; }
    VisitTableView &table() { return *view().table(); }
    // The rectangle is in viewport coordinates, which is what the mouse and help events sent to
    // the viewport take.
    QRect cellRect(const QUuid &visit, VisitColumn column)
    {
        return table().visualRect(view().model().indexOf(visit, VisitTableColumns::numberOf(column)));
    }
    // The event goes to the viewport, not the table, because item views receive their mouse input
    // there.
    void clickVisit(const QUuid &visit)
    {
        QTest::mouseClick(table().viewport(), Qt::LeftButton, {}, cellRect(visit, VisitColumn::Owner).center());
    }

    // Empty until show(), and emptied by tests that must end the view before the list state it
    // refers to.
    std::unique_ptr<VisitViewHost> host;
    // Collects the routes the view asks to open in a window of their own; it is kept across
    // repeated show() calls within a test.
    QList<DetailRoute> windows;
};

// With the newest date first the rows are a February title, february, a January title, january and
// older. The steps build on one another, each starting from the selection the last one left.
TEST_F(VisitListViewTest, SelectionFollowsClicksKeysAndResetsByID)
{
    const QUuid bello = addOwnerAndPet(u"Anna"_s, u"Bello"_s);
    const QUuid mia = addOwnerAndPet(u"Bert"_s, u"Mia"_s, u"cat"_s);
    const QUuid february = addListVisit(bello, {.day = u"2026-02-14"_s});
    const QUuid january = addListVisit(mia, {.day = u"2026-01-10"_s});
    const QUuid older = addListVisit(bello, {.day = u"2026-01-03"_s});
    show();
    EXPECT_FALSE(view().overlay()->isVisible());
    EXPECT_EQ(view().filterBar()->model()->resultText(), u"3 Besuche"_s);

    clickVisit(january);
    EXPECT_EQ(navigation.selection(), DetailRoute::visit(january));
    // A click on a section's title selects nothing.
    QTest::mouseClick(table().viewport(), Qt::LeftButton, {},
                      table().visualRect(table().model()->index(0, 3)).center());
    EXPECT_EQ(navigation.selection(), DetailRoute::visit(january));

    // The arrow keys step over the section titles; Return opens the card of the current row.
    table().setFocus();
    // From february, Down has to pass January's title to reach january in one stroke, and Up has
    // to pass it again on the way back.
    table().setCurrentIndex(view().model().indexOf(february));
    QTest::keyClick(&table(), Qt::Key_Down);
    EXPECT_EQ(navigation.selection(), DetailRoute::visit(january));
    QTest::keyClick(&table(), Qt::Key_Up);
    EXPECT_EQ(navigation.selection(), DetailRoute::visit(february));
    // Above the first visit there is only its title, so another Up must leave the selection where
    // it is.
    QTest::keyClick(&table(), Qt::Key_Up);
    EXPECT_EQ(navigation.selection(), DetailRoute::visit(february));
    // NoUpdate moves the current row without selecting it. Current row and selection now differ,
    // so the Return below shows that it acts on the current row.
    table().selectionModel()->setCurrentIndex(view().model().indexOf(january), QItemSelectionModel::NoUpdate);
    EXPECT_EQ(navigation.selection(), DetailRoute::visit(february));
    QTest::keyClick(&table(), Qt::Key_Return);
    EXPECT_EQ(navigation.selection(), DetailRoute::visit(january));

    // Each keystroke resets the rows; the selected visit stays selected by its id.
    navigation.selectEntry(DetailRoute::visit(older), false);
    // The keys filter by b, be and bel in turn. Bello's visit matches at each step, so the row is
    // there to be selected again after every reset.
    QTest::keyClicks(view().searchField(), u"bel"_s);
    // A model reset clears both the current index and the selection, so the two are checked
    // separately. The index is looked up anew because a reset invalidates older ones.
    EXPECT_EQ(table().selectionModel()->currentIndex(), view().model().indexOf(older));
    // Row numbers count within a section, so the parent is needed to name the row.
    EXPECT_TRUE(table().selectionModel()->isRowSelected(view().model().indexOf(older).row(),
                                                        view().model().indexOf(older).parent()));
    EXPECT_FALSE(view().staleNotice()->isVisible());
    // With belx nothing matches. The table has no row left to select, and the notice tells the
    // user that the selected visit is filtered out.
    QTest::keyClicks(view().searchField(), u"x"_s);
    EXPECT_TRUE(view().staleNotice()->isVisible());
    EXPECT_TRUE(table().selectionModel()->selectedIndexes().isEmpty());
    // The notice's button empties the search field, which brings the selected visit back and so
    // removes the notice itself.
    QTest::mouseClick(view().staleNotice()->resetButton(), Qt::LeftButton);
    EXPECT_EQ(view().searchField()->text(), QString());
    EXPECT_FALSE(view().staleNotice()->isVisible());

    // Trashed elsewhere, the visit leaves neither its selection nor its row behind.
    store.repository.moveToTrash(TrashRootType::Visit, older, TrashGate{});
    EXPECT_EQ(navigation.selection(), std::nullopt);
    EXPECT_TRUE(table().selectionModel()->selectedIndexes().isEmpty());
    // Three visits less the trashed one.
    EXPECT_EQ(view().filterBar()->model()->resultText(), u"2 Besuche"_s);
    // Return opened the card through the navigation's selection, so no separate window was asked
    // for.
    EXPECT_TRUE(windows.isEmpty());
}

// Paints the expected title by hand with QPainter::drawText and compares it pixel by pixel with
// what the table shows, so a change of font, colour, margin or divider in the table has to be made
// here too.
TEST_F(VisitListViewTest, SectionTitlesLookAsDrawTextDrawsThemWholeAndCut)
{
    addListVisit(addOwnerAndPet(u"Anna"_s, u"Bello"_s), {.day = u"2026-02-14"_s});
    show();
    // The wide window has room for the whole title, the narrow one forces it to be elided.
    for (const int width : {900, 160}) {
        SCOPED_TRACE(width);
        host->window.resize(width, 640);
        QCoreApplication::processEvents();
        // Both pictures use the same format, so that the comparison is about colours and not about
        // how they are stored.
        const QImage shown = table().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QModelIndex section = view().model().tableModel().index(0, 0);
        // A title spans the full viewport, whatever the width of its first cell, so only top and
        // height are taken from the index.
        const QRect row(0, table().visualRect(section).top(), table().viewport()->width(),
                        table().visualRect(section).height());
        // The new image's pixels are uninitialised. Only the row is filled below, and only the row
        // is compared.
        QImage drawn(shown.size(), QImage::Format_RGB32);
        // Lets the painter work in the same logical coordinates as the table on a high resolution
        // screen.
        drawn.setDevicePixelRatio(shown.devicePixelRatio());
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&drawn);
            painter.fillRect(row, table().palette().color(QPalette::Window));
            painter.setPen(table().palette().color(QPalette::Midlight));
            painter.drawLine(row.bottomLeft(), row.bottomRight());
            const QFont title = TextStyle::font(table().font(), TextStyle::Callout, QFont::DemiBold);
            const QRect text = row.adjusted(10, 0, -10, 0);
            painter.setFont(title);
            painter.setPen(SystemColor::secondary(table().palette()));
            // elidedText returns the text unchanged when it fits, so the same call serves both
            // widths.
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             QFontMetrics(title).elidedText(section.data().toString(), Qt::ElideRight, text.width()));
        }
        // QImage::copy counts device pixels: at a ratio of 2, a row starting at 30 is cut out from
        // 60.
        const QRect pixels(row.topLeft() * shown.devicePixelRatio(), row.size() * shown.devicePixelRatio());
        EXPECT_EQ(shown.copy(pixels), drawn.copy(pixels));
    }
}

// Opens the same menu in three ways. The tag's name has an ampersand and markup in it, which a
// menu could take for a mnemonic or for formatting.
TEST_F(VisitListViewTest, RowMenuByMouseMenuKeyAndShiftF10ShowsNamesAsText)
{
    const QUuid visit = addListVisit(addOwnerAndPet(u"Anna"_s, u"Bello"_s));
    tagVisit(visit, TagKindValue::Flag, u"Beißt & <b>kratzt</b>"_s);
    show();

    const QPoint onRow = cellRect(visit, VisitColumn::Service).center();
    // Sent directly as a context menu event, with the position both in the viewport and on the
    // screen, since the handler may use either.
    QContextMenuEvent click(QContextMenuEvent::Mouse, onRow, table().viewport()->mapToGlobal(onRow));
    QApplication::sendEvent(table().viewport(), &click);
    // Fatal, because the next lines dereference the menu.
    ASSERT_NE(view().rowMenu(), nullptr);
    const QStringList texts = menuActionTexts(view().rowMenu());
    // In an action's text a single ampersand marks the mnemonic, so a literal one has to be
    // doubled; the angle brackets stay as they are.
    EXPECT_TRUE(texts.contains(u"  Beißt && <b>kratzt</b>"_s)) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(u"  Abgesagt"_s)) << texts.join(u'|').toStdString();
    // The checks below recognise that no menu opened by rowMenu() being null, so this one is
    // closed and the pending events are run first.
    view().rowMenu()->close();
    QCoreApplication::processEvents();

    // On a section's title or below the rows there is no menu.
    view().openRowMenu(table().visualRect(table().model()->index(0, 0)).center());
    EXPECT_EQ(view().rowMenu(), nullptr);
    // One title and one visit do not reach the bottom of the window, so five pixels above the
    // viewport's lower edge there is no row.
    view().openRowMenu(QPoint(10, table().viewport()->height() - 5));
    EXPECT_EQ(view().rowMenu(), nullptr);

    clickVisit(visit);
    table().setFocus();
    // The keys have no mouse position to go by, so the visit is selected and the table focused
    // beforehand.
    for (const auto &[key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                                         std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        QTest::keyClick(&table(), key, modifiers);
        ASSERT_NE(view().rowMenu(), nullptr);
        EXPECT_EQ(view().rowMenu()->actions().first()->text(), u"Öffnen"_s);
        view().rowMenu()->close();
        QCoreApplication::processEvents();
    }
    // "In neuem Fenster öffnen" opens a card window and leaves the selection.
    view().openSelectedRowMenu();
    // Entry 0 is "Öffnen", as checked above, and entry 1 is the one that opens a window.
    view().rowMenu()->actions().at(1)->trigger();
    view().rowMenu()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(windows, QList<DetailRoute>{DetailRoute::visit(visit)});
    EXPECT_EQ(navigation.selection(), DetailRoute::visit(visit));

    // hasFocus() is true only in the active window, and the menus may have taken the activation,
    // so it is asked for again before the shortcut is tried.
    host->window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host->window));
    QTest::keyClick(&table(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(view().searchField()->hasFocus());
}

// The three amounts are 4000 cents, none and 0, which separates a missing amount from an amount of
// zero.
TEST_F(VisitListViewTest, HeaderClicksSortAndItsMenuHidesColumns)
{
    const QUuid bello = addOwnerAndPet(u"Anna"_s, u"Bello"_s);
    addListVisit(bello, {.day = u"2026-02-20"_s, .amountCents = 4000});
    addListVisit(bello, {.day = u"2026-02-10"_s});
    addListVisit(bello, {.day = u"2026-02-05"_s, .amountCents = 0});
    show();
    QHeaderView *header = table().header();
    EXPECT_EQ(header->sortIndicatorSection(), VisitTableColumns::numberOf(VisitColumn::Date));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    const int amount = VisitTableColumns::numberOf(VisitColumn::Amount);
    // Aimed 20 pixels into the section, because a press close to its edge would grab the resize
    // handle instead of sorting.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(amount) + 20, header->height() / 2));
    EXPECT_EQ(header->sortIndicatorSection(), amount);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    // Ascending puts the visit without an amount before the one with zero, and shows it as a dash
    // rather than as 0,00 €.
    EXPECT_EQ(columnTexts(VisitColumn::Amount, view().model()), (QStringList{u"–"_s, u"0,00 €"_s, u"40,00 €"_s}));

    table().openColumnMenu(QPoint(10, 5));
    ASSERT_NE(table().columnMenu(), nullptr);
    // The menu has its entries in the order of the logical column numbers, so a column's number is
    // also its place in the menu.
    QAction *tip = table().columnMenu()->actions().at(VisitTableColumns::numberOf(VisitColumn::Tip));
    EXPECT_EQ(tip->text(), u"Trinkgeld"_s);
    EXPECT_TRUE(tip->isChecked());
    tip->trigger();
    EXPECT_TRUE(header->isSectionHidden(VisitTableColumns::numberOf(VisitColumn::Tip)));

    // The last shown column stays.
    for (int column = 0; column < VisitTableColumns::count; ++column)
        table().setColumnShown(column, false);
    // The loop hides from the lowest number upwards, so the markers column is the one left when
    // the table refuses to hide any more.
    EXPECT_EQ(visitViewShownColumns(*header), QStringList{u"Markierungen"_s});
    const QList<MenuEntry> entries = table().columnMenuEntries();
    // The menu greys out this column's entry too, so the rule holds for the user as well as for
    // the direct call.
    EXPECT_FALSE(entries.last().enabled);
}

// Goes through saving, reopening and an unreadable layout. Each view is ended before its list
// state, because it works on a reference to it.
TEST_F(VisitListViewTest, ColumnLayoutSurvivesARestartAndABrokenOneFallsBack)
{
    addListVisit(addOwnerAndPet(u"Anna"_s, u"Bello"_s));
    StoreSandbox sandbox;
    const QString key = u"development.0123456789ab"_s;
    {
        // The block ends this state before the next is made, so what the second one knows can only
        // come from the settings.
        ListStateStore state(key, &sandbox.defaults());
        QSignalSpy writes(&state, &ListStateStore::visitColumnsChanged);
        show(&state);
        EXPECT_EQ(visitViewShownColumns(*table().header()).size(), 9);
        table().setColumnShown(VisitTableColumns::numberOf(VisitColumn::Tip), false);
        // moveSection takes visual positions. The logical number can be passed here because no
        // section has been moved yet and the two are still equal.
        table().header()->moveSection(VisitTableColumns::numberOf(VisitColumn::Status), 0);
        // Dragging a column wider is many steps but one write.
        for (int width = 100; width <= 200; width += 10)
            table().header()->resizeSection(VisitTableColumns::numberOf(VisitColumn::Owner), width);
        // Hiding, moving and eleven resize steps from 100 to 200 have been made, and the write is
        // still only pending.
        EXPECT_EQ(writes.count(), 0);
        EXPECT_TRUE(table().isLayoutWritePending());
        // The write comes by itself after a delay; the wait returns with the first one and gives
        // up after two seconds.
        EXPECT_TRUE(QTest::qWaitFor([&writes] { return writes.count() > 0; }, 2000));
        EXPECT_EQ(writes.count(), 1);
        host.reset();
    }

    // Reopened: a new list state over the same settings.
    ListStateStore reopened(key, &sandbox.defaults());
    show(&reopened);
    // Eight titles: the nine columns without the hidden tip, with the status moved to the front.
    EXPECT_EQ(visitViewShownColumns(*table().header()),
              (QStringList{u"Status"_s, u"Datum"_s, u"Tier"_s, u"Besitzer"_s, u"Leistung"_s, u"Betrag"_s,
                           u"Zahlungsart"_s, u"Markierungen"_s}));
    // Dragged wider, it gives way only as far as the others' titles and short names ask.
    const int owner = VisitTableColumns::numberOf(VisitColumn::Owner);
    // Compared with the ideal width and not with 200, since the column may be narrowed to fit the
    // window but must still show that it was dragged wider.
    EXPECT_GT(table().header()->sectionSize(owner), table().idealWidth(owner));
    // Applying a saved layout must not count as a change, or each opening would write it again.
    EXPECT_FALSE(table().isLayoutWritePending());
    host.reset();

    // A layout that does not read leaves all nine columns, and the next change replaces it.
    reopened.setVisitColumns(QByteArray("kaputt"));
    show(&reopened);
    EXPECT_EQ(visitViewShownColumns(*table().header()).size(), 9);
    // Showing the list leaves the unreadable value in place; it takes a change by the user to
    // overwrite it.
    EXPECT_EQ(reopened.visitColumns(), QByteArray("kaputt"));
    table().setColumnShown(VisitTableColumns::numberOf(VisitColumn::Date), false);
    // Writes the pending layout at once, so the test need not wait for the delay.
    table().flushLayout();
    EXPECT_NE(reopened.visitColumns(), QByteArray("kaputt"));
    host.reset();
}

/** A width of the window around the visit list, and what the table's columns do there. */
struct VisitColumnPolicyRow
{
    // Printed with a failed check to tell which row it was.
    const char *name;
    // In pixels, for the whole window; the columns get the viewport's share of it.
    int width;
    /** The layout saved before has the date and the amounts dragged to 20 pixels. */
    bool narrowFiguresSaved;
    // Whether the columns' least widths together exceed the room, so that a horizontal bar is
    // expected.
    bool scrolls;
};

// Adds only the parameter interface, because the base already derives from testing::Test and
// TestWithParam would bring in a second one.
class VisitColumnPolicyTest : public VisitListViewTest, public testing::WithParamInterface<VisitColumnPolicyRow>
{
};

// Checks the order in which columns give way: dates and amounts keep their text, the names shrink
// to a short name, and the table scrolls only when all the minimums together no longer fit.
TEST_P(VisitColumnPolicyTest, FiguresKeepTheirTextTextsAShortNameAndOnlyTooLittleRoomScrolls)
{
    const VisitColumnPolicyRow &row = GetParam();
    const QUuid pet = addOwnerAndPet(u"Friederike Müller-Lüdenscheid"_s, u"Schnuffelchen"_s, u"dog"_s,
                                     u"Zwergschnauzer"_s);
    // Long figures on one visit, a missing date and a negative amount on the other, so the columns
    // have to fit the widest text of either kind.
    const QList<QUuid> visits{
        addListVisit(pet, {.day = u"2026-12-28"_s, .payment = u"card"_s, .amountCents = 129700,
                           .tipCents = 1500, .service = u"Baden, Schneiden & Krallen kürzen"_s}),
        addListVisit(pet, {.day = std::nullopt, .amountCents = -4550, .service = u"Storno"_s, .imported = true})};
    StoreSandbox sandbox;
    ListStateStore state(u"development.0123456789ab"_s, &sandbox.defaults());
    // A first view saves figures squeezed to 20 pixels. The second one has to widen them again,
    // because a saved width may not cut a figure.
    if (row.narrowFiguresSaved) {
        show(&state);
        for (const VisitColumn column : {VisitColumn::Date, VisitColumn::Amount, VisitColumn::Tip})
            table().header()->resizeSection(VisitTableColumns::numberOf(column), 20);
        // The next show() ends this view, so the layout is written now instead of after the delay.
        table().flushLayout();
        // Without a saved layout the row would pass without testing what its name says.
        ASSERT_TRUE(state.visitColumns().has_value());
    }
    show(&state);
    host->window.resize(row.width, 400);
    // Read after the resize, since all further sums are measured against this width.
    const int room = table().viewport()->width();
    // The scroll bars follow the columns' widths a moment later.
    QTRY_COMPARE(table().horizontalScrollBar()->maximum(), std::max(0, table().header()->length() - room));

    EXPECT_EQ(visitViewCutFigures(view(), visits), QStringList()) << row.name;
    const QHeaderView &header = *table().header();
    int minimums = 0;
    for (int column = 0; column < VisitTableColumns::count; ++column) {
        // A column with nothing to show gives way to its stub before any text is cut.
        const int least = table().showsNothing(column) ? table().stubWidth(column) : table().minimumWidth(column);
        // Added up to be compared with the room below: the sum, not the current widths, decides
        // whether scrolling is justified.
        minimums += least;
        const VisitColumn kind = VisitTableColumns::at(column).column;
        EXPECT_GE(header.sectionSize(column), least) << row.name << " " << column;
        if (kind == VisitColumn::Pet || kind == VisitColumn::Owner || kind == VisitColumn::Service) {
            // While others can give way, room for a short name whole, the pet's beside its symbol in its bolder font.
            const bool named = kind == VisitColumn::Pet;
            // A cell as wide as the column is kept while others can still give way. It is built by
            // hand because at 330 pixels the real section may be narrower.
            const QRect cell(0, 0, table().keptWidth(column), VisitTableCell::rowHeight(table().font()));
            const QFont font = named ? TextStyle::font(table().font(), TextStyle::Body, QFont::Medium) : table().font();
            // The pet's symbol is taken to be as wide as the font's ascent, followed by a gap, and
            // that much is missing for the name.
            const int symbol = named ? table().fontMetrics().ascent() + VisitTableCell::symbolGap : 0;
            EXPECT_GE(VisitTableCell::contentRect(cell, column).width() - symbol,
                      QFontMetricsF(font).horizontalAdvance(u"Schnuffel"_s))
                << row.name;
        }
    }
    // Checks the expectation itself: if fonts or minimums change so far that a row no longer fits
    // its case, the message shows the sum and the room.
    EXPECT_EQ(minimums > room, row.scrolls) << row.name << ": " << minimums << " in " << room;
    EXPECT_EQ(table().horizontalScrollBar()->isVisible(), row.scrolls) << row.name;
    if (!row.scrolls) {
        // Without scrolling the columns fill the viewport exactly, leaving neither a gap nor an
        // overhang.
        EXPECT_EQ(header.length(), room) << row.name;
    }
}

// Two widths, each with and without a squeezed layout saved before. The expected scrolling depends
// on the width alone, so old layouts must make no difference.
INSTANTIATE_TEST_SUITE_P(
    Widths, VisitColumnPolicyTest,
    testing::Values(VisitColumnPolicyRow{"beside a card in the smallest window", 330, false, true},
                    VisitColumnPolicyRow{"a saved layout with the figures cut, narrow", 330, true, true},
                    VisitColumnPolicyRow{"the main window's width", 1280, false, false},
                    VisitColumnPolicyRow{"a saved layout with the figures cut, wide", 1280, true, false}));

/** Beside the sidebar of a 1280 wide window, alone and beside a card, with rows enough for the vertical bar. */
TEST_F(VisitListViewTest, TheMainWindowsWidthsScrollNeitherTheTableNorTheStatusSideways)
{
    const QUuid pet = addOwnerAndPet(u"Friederike Müller-Lüdenscheid"_s, u"Prinzessin vom Drachenfels"_s, u"dog"_s,
                                     u"Deutsch Drahthaar"_s);
    // The days run from 02 up to 28, then 01 and on to 13, padded to two digits. All are valid
    // January dates, so the rows form a single section.
    for (int day = 1; day <= 40; ++day)
        addListVisit(pet, {.day = u"2026-01-%1"_s.arg(1 + day % 28, 2, 10, QChar(u'0')), .payment = u"card"_s,
                           .amountCents = 109300, .tipCents = 1250,
                           .service = u"Baden, Schneiden, Krallen, Ohren, Zähne – komplett"_s});
    show();
    const int status = VisitTableColumns::numberOf(VisitColumn::Status);
    for (const int viewport : {1050, 688}) {
        // The vertical bar's width is added on top, so that about the named width is left for the
        // columns.
        host->window.resize(viewport + table().verticalScrollBar()->sizeHint().width(), 640);
        // The bar takes its width from the columns, so measuring before it appears would use a
        // viewport that is too wide.
        QTRY_VERIFY_WITH_TIMEOUT(table().verticalScrollBar()->isVisible(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(table().horizontalScrollBar()->maximum(),
                                  std::max(0, table().header()->length() - table().viewport()->width()), 30000);
        const QHeaderView &header = *table().header();
        // Only the wider size has to show all columns without scrolling; at 688 it is enough that
        // the status ends inside the viewport.
        if (viewport == 1050) {
            EXPECT_FALSE(table().horizontalScrollBar()->isVisible());
            EXPECT_EQ(header.length(), table().viewport()->width());
        }
        // The section's position counts from the start of the columns, so this is the status
        // column's right edge with the table scrolled fully to the left.
        EXPECT_LE(header.sectionPosition(status) + header.sectionSize(status), table().viewport()->width())
            << viewport;
        for (const VisitColumn figure : {VisitColumn::Date, VisitColumn::Amount, VisitColumn::Tip}) {
            const int number = VisitTableColumns::numberOf(figure);
            EXPECT_GE(header.sectionSize(number), table().minimumWidth(number)) << viewport;
        }
    }
}

// Takes pictures in light and dark at two window sizes, and also checks that no date or amount is
// cut at either.
TEST_F(VisitListViewTest, ScreenshotBesideACard)
{
    const QUuid schnuffel = addOwnerAndPet(u"Friederike Müller-Lüdenscheid"_s, u"Schnuffelchen"_s, u"dog"_s,
                                           u"Zwergschnauzer"_s);
    const QUuid kiki = addOwnerAndPet(u"Ben Berg & Söhne"_s, u"Kiki"_s, u"bird"_s);
    const QList<QUuid> visits{
        addListVisit(schnuffel, {.day = u"2026-12-28"_s, .payment = u"card"_s, .amountCents = 129700,
                                 .tipCents = 1500, .service = u"Baden, Schneiden & Krallen kürzen"_s}),
        addListVisit(kiki, {.day = u"2026-12-03"_s, .status = u"needsReview"_s, .amountCents = 4550,
                            .service = u"Krallen"_s}),
        addListVisit(schnuffel, {.day = std::nullopt, .amountCents = -4550, .service = u"Storno"_s, .imported = true})};
    tagVisit(visits[0], TagKindValue::Flag, u"Beißt"_s);

    // The main window's columns at its smallest and its usual size: sidebar, visit list, card.
    const struct
    {
        QSize window;
        int sidebar;
        int list;
    } layouts[] = {{{900, 599}, 198, 320}, {{1280, 800}, 210, 688}};
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        for (const auto &layout : layouts) {
            // A new host for each picture, because the sidebar and card of the last one were added
            // to its window.
            show();
            // The cast holds because VisitViewHost gives its window a QVBoxLayout. Turning its
            // direction puts sidebar, list and card side by side.
            auto *columns = static_cast<QBoxLayout *>(host->window.layout());
            columns->setDirection(QBoxLayout::LeftToRight);
            auto *sidebar = new QWidget(&host->window);
            sidebar->setFixedWidth(layout.sidebar);
            columns->insertWidget(0, sidebar);
            view().setFixedWidth(layout.list);
            // Belongs to the host's window and goes with it. It is built for the first visit
            // directly and does not depend on the click below.
            auto *card = new VisitDetailView(store.repository, TrashSyncState::notYetKnown(), visits[0], &host->window);
            columns->addWidget(card, 1);
            // Children added to a window already on screen stay hidden until they are shown.
            sidebar->show();
            card->show();
            host->window.resize(layout.window);
            clickVisit(visits[0]);
            // Waits until the scroll range matches the columns, so that the picture is not taken
            // halfway through the layout.
            QTRY_COMPARE(table().horizontalScrollBar()->maximum(),
                         std::max(0, table().header()->length() - table().viewport()->width()));
            EXPECT_EQ(visitViewCutFigures(view(), visits), QStringList()) << layout.window.width();
            ViewShots::shoot(host->window, u"visit-table-beside-card-%1"_s.arg(layout.window.width()) + suffix, false);
        }
    });
}

// Names with markup in them must appear literally in the tooltips, and three tags in a column with
// room for two bring up the overflow mark.
TEST_F(VisitListViewTest, HelpTextsAndTheChipOverflow)
{
    const QUuid pet = addOwnerAndPet(u"Anna"_s, u"<b>Bello</b>"_s, u"bird"_s);
    const QUuid visit = addListVisit(pet);
    tagVisit(visit, TagKindValue::Flag, u"<b>Allergie</b>"_s);
    tagVisit(visit, TagKindValue::Group, u"Stammkunde"_s);
    tagVisit(visit, TagKindValue::Group, u"Welpe"_s);
    show();
    // Room for two chips in the last column, dragged wider; the other texts give way.
    host->window.resize(1280, 640);
    QCoreApplication::processEvents();
    table().header()->resizeSection(VisitTableColumns::numberOf(VisitColumn::Markers), 240);
    host->window.resize(1300, 640);
    QCoreApplication::processEvents();

    // Sends the event a resting mouse would cause and returns the text shown, or an empty string
    // when no tooltip is visible.
    const auto helpAt = [this](const QPoint &position) {
        QHelpEvent event(QEvent::ToolTip, position, table().viewport()->mapToGlobal(position));
        QApplication::sendEvent(table().viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // A species the list has no name for is shown as an unknown value with its raw text in
    // brackets.
    EXPECT_EQ(helpAt(cellRect(visit, VisitColumn::Pet).center()),
              PlainToolTip::html(u"<b>Bello</b> · Unbekannter Wert (bird)"_s));

    const QRect markers = cellRect(visit, VisitColumn::Markers);
    // Asks the cell's own layout function where the chips are, with the same content, room and
    // font, so the test need not know their sizes.
    const ListRowPainting::Chips parts = VisitTableCell::chipLayout(
        VisitTableModel::contentOf(view().model().indexOf(visit))->chips,
        VisitTableCell::contentRect(markers, VisitTableColumns::numberOf(VisitColumn::Markers)), table().font());
    // Fatal, because the positions of the first chip and of the overflow mark are used next.
    ASSERT_EQ(parts.chips.size(), 2);
    ASSERT_FALSE(parts.overflow.isNull());
    EXPECT_TRUE(helpAt(parts.chips.first().center()).contains(u"&lt;b&gt;Allergie&lt;/b&gt;"_s));
    EXPECT_EQ(helpAt(parts.overflow.center()), PlainToolTip::html(u"Weitere Markierungen anzeigen"_s));
    QTest::mouseClick(table().viewport(), Qt::LeftButton, {}, parts.overflow.center());
    QFrame *popup = nullptr;
    // The popup has no accessor, so it is found among the viewport's direct children by its window
    // type.
    for (QFrame *frame : table().viewport()->findChildren<QFrame *>(Qt::FindDirectChildrenOnly)) {
        if (frame->windowType() == Qt::Popup)
            popup = frame;
    }
    ASSERT_NE(popup, nullptr);
    // The popup lists all three tags, not only the one that had no room.
    EXPECT_EQ(popup->findChildren<TagChip *>().size(), 3);
    popup->close();
}

TEST_F(VisitListViewTest, OverlayNewVisitAndTheFailedMenuAlert)
{
    show();
    EXPECT_TRUE(view().overlay()->isVisible());
    EXPECT_EQ(view().overlay()->title(), u"Noch keine Besuche"_s);
    ASSERT_NE(view().overlay()->actionButton(), nullptr);
    EXPECT_EQ(view().overlay()->actionButton()->text(), u"Besuch erfassen"_s);
    EXPECT_EQ(view().newVisitButton()->text(), u"Neuer Besuch"_s);
    EXPECT_EQ(view().newVisitButton()->toolTip(), u"Neuen Besuch anlegen"_s);
    EXPECT_EQ(view().searchField()->placeholderText(), u"Tier, Rasse, Besitzer, Leistung"_s);
    // Both buttons have to go through the same request, so the spy is set before either is
    // clicked.
    QSignalSpy forms(&view().model(), &VisitListModel::formRequested);
    QTest::mouseClick(view().overlay()->actionButton(), Qt::LeftButton);
    QTest::mouseClick(view().newVisitButton(), Qt::LeftButton);
    // Fatal, because the second request is read next.
    ASSERT_EQ(forms.count(), 2);
    EXPECT_TRUE(forms[1][0].value<VisitListModel::FormRequest>().isCreate());
    const QList<VisitFormView *> sheets = host->window.findChildren<VisitFormView *>();
    EXPECT_EQ(sheets.size(), 2);
    // The forms are children of the window, and deleting them takes them off it, so they are not
    // left over the list for the steps that follow.
    qDeleteAll(sheets);

    // Saved while the list is open, so the overlay has to go without the view being built anew.
    const QUuid visit = saveVisit(addOwnerAndPet(u"Anna"_s, u"Bello"_s), 2026, 2, 14);
    EXPECT_FALSE(view().overlay()->isVisible());
    // Visits exist but none matches zz, which calls for another title and no offer to record a
    // visit.
    QTest::keyClicks(view().searchField(), u"zz"_s);
    EXPECT_TRUE(view().overlay()->isVisible());
    EXPECT_EQ(view().overlay()->title(), u"Keine passenden Besuche"_s);
    EXPECT_FALSE(view().overlay()->actionButton()->isVisible());

    // Empties the record of shown messages, so that the comparison below sees only the one caused
    // here.
    MessageBox::takeShown();
    // The colour name is not one the tags know, so the action fails and nothing is saved.
    view().model().runTagAction(visit, u"Besuch"_s, {TagMenuAction::SetColor{TagColor::fromRawValue(u"magenta"_s)}});
    QCoreApplication::processEvents();
    EXPECT_EQ(MessageBox::takeShown(),
              (QList<MessageBox::Shown>{{u"Nicht gespeichert"_s,
                                         u"Diese Farbe gibt es nicht. Es wurde nichts gespeichert."_s, {u"OK"_s}}}));
    // The failure is cleared once it has been shown, so it is not reported a second time.
    EXPECT_EQ(view().model().menuFailure(), std::nullopt);
}

// Mixes the cases a row can have: missing, zero and negative amounts, unknown payment and species
// values, long services and undated imports.
TEST_F(VisitListViewTest, ScreenshotByMonth)
{
    const QUuid bello = addOwnerAndPet(u"Anna Muster"_s, u"Bello"_s, u"dog"_s, u"Pudel"_s);
    const QUuid mia = addOwnerAndPet(u"Ben Berg & Söhne"_s, u"Mia"_s, u"cat"_s, u"Perser"_s);
    const QUuid kiki = addOwnerAndPet(u"<b>Cem</b> Yilmaz"_s, u"Kiki"_s, u"bird"_s);
    const QUuid rex = addOwnerAndPet(u"Dora Dackel"_s, u"Rex"_s, u"dog"_s, u"Dackel"_s);
    const QList<std::pair<QUuid, ListVisit>> visits{
        {bello, {.day = u"2026-02-26"_s, .payment = u"cash"_s, .amountCents = 4550, .tipCents = 500,
                 .service = u"Baden & Schneiden"_s}},
        {mia, {.day = u"2026-02-20"_s, .status = u"needsReview"_s, .service = u"Krallen"_s}},
        {rex, {.day = u"2026-02-14"_s, .status = u"cancelled"_s, .payment = u"none"_s}},
        {kiki, {.day = u"2026-02-03"_s, .status = u"planned"_s, .payment = u"crypto"_s, .amountCents = 0,
                .service = u"Schnabel kürzen"_s}},
        {bello, {.day = u"2026-01-29"_s, .payment = u"card"_s, .amountCents = 6200, .tipCents = 0,
                 .service = u"Komplettpflege mit Unterwolle auskämmen"_s}},
        {rex, {.day = u"2026-01-15"_s, .status = u"noShow"_s}},
        {mia, {.day = u"2026-01-08"_s, .payment = u"paypal"_s, .amountCents = 3800, .tipCents = 200,
               .service = u"Entfilzen"_s}},
        {bello, {.day = u"2025-12-18"_s, .payment = u"cash"_s, .amountCents = -1500, .service = u"Storno"_s}},
        {kiki, {.day = u"2025-12-02"_s, .amountCents = 1200, .service = u"Krallen"_s}},
        {rex, {.day = u"2025-11-21"_s, .payment = u"cash"_s, .amountCents = 5000, .tipCents = 1000,
               .service = u"Trimmen"_s}},
        {mia, {.day = std::nullopt, .status = u"needsReview"_s, .service = u"Altdaten"_s, .imported = true}},
        {bello, {.day = std::nullopt, .service = u"Altdaten"_s, .imported = true}},
    };
    // Filled in the order of the list above, so ids[0] is Bello's visit of 26 February and ids[4]
    // that of 29 January.
    QList<QUuid> ids;
    for (const auto &[pet, visit] : visits)
        ids.append(addListVisit(pet, visit));
    colorVisit(ids[0], TagColorValue::Red);
    colorVisit(ids[4], TagColorValue::Blue);
    colorVisit(ids[7], TagColorValue::Green);
    tagVisit(ids[0], TagKindValue::Flag, u"Beißt"_s);
    tagVisit(ids[0], TagKindValue::Group, u"Stammkunde"_s);
    tagVisit(ids[0], TagKindValue::Group, u"Welpe"_s);
    tagVisit(ids[3], TagKindValue::Group, u"Neukunde"_s);

    ViewShots::shootLightAndDark([&](const QString &suffix) {
        // The list state is shared by both rounds, so each starts with an empty filter.
        listState.setFilter(ListKind::Visits, ListFilter());
        show();
        host->window.resize(1000, 700);
        QCoreApplication::processEvents();
        clickVisit(ids[4]);
        // February, January, December and November hold 4, 3, 2 and 1 visits, and the two without
        // a date form the fifth group.
        EXPECT_EQ(view().model().groups().size(), 5);
        QCoreApplication::processEvents();
        ViewShots::shoot(host->window, u"visit-list-by-month"_s + suffix, false);

        // The marked row carries its colour in every cell: a bar in the date, a tint elsewhere.
        const QImage picture = table().viewport()->grab().toImage();
        const QRect date = cellRect(ids[0], VisitColumn::Date);
        const QRect owner = cellRect(ids[0], VisitColumn::Owner);
        const QRect plain = cellRect(ids[1], VisitColumn::Owner);
        const qreal ratio = picture.devicePixelRatio();
        // Cell rectangles are in logical pixels and the picture in device pixels: at a ratio of 2,
        // the point (1, 20) is read at (2, 40).
        const auto pixel = [&](const QPoint &point) { return picture.pixelColor((QPointF(point) * ratio).toPoint()); };
        // One pixel inside the left edge lies on the bar, which is red for this visit, so its red
        // share has to be high.
        EXPECT_GT(pixel(QPoint(date.left() + 1, date.center().y())).red(), 180);
        // Compares the same corner of two owner cells, away from the text, so the difference comes
        // from the background; the second visit has no colour.
        EXPECT_NE(pixel(QPoint(owner.right() - 2, owner.bottom() - 1)),
                  pixel(QPoint(plain.right() - 2, plain.bottom() - 1)));
    });
}

} // namespace
