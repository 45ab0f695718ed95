/*
 * Drives a real client list inside a shown window with simulated clicks, keys, context menus and
 * tooltips, and checks what reaches the navigation selection, the list's selection model and the
 * opened forms. Test data goes in through the inherited add helpers, while navigation, list state
 * and the window opener reach the view through the environment installed on the host. The helpers
 * that look up or click a row need show() to have run, because it creates the view. The final test
 * fills the list with varied rows and takes screenshots of it in a light and a dark appearance.
 */
#include "ClientListFixture.h"

#include "features/LayoutChecks.h"
#include "features/MenuActionTexts.h"
#include "features/ViewShots.h"
#include "features/clients/ClientFormView.h"
#include "features/clients/ClientListView.h"
#include "features/clients/ClientRow.h"
#include "features/clients/ClientRowListModel.h"
#include "features/lists/StaleSelectionNotice.h"
#include "features/lists/FilterBar.h"
#include "features/lists/FilterBarModel.h"
#include "features/organisation/tags/TagChip.h"
#include "features/pets/PetFormView.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/widgets/CRMSearchable.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/MessageBox.h"
#include "features/shared/widgets/PlainToolTip.h"
#include "features/trash/TrashSyncState.h"
#include "features/visits/VisitFormView.h"

#include "support/TestSupport.h"

#include <QtGui/QContextMenuEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The base fixture is constructed first and destroyed last, so the store, navigation and list
// state outlive the widgets that refer to them.
class ClientListViewTest : public ClientListFixture
{
protected:
    ClientListViewTest()
    {
        // The answer is preset because nobody is there to close a message box during a test run.
        // The boxes that would have appeared can be read back with takeShown().
        MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel);
        NavigationEnvironment *environment = NavigationEnvironment::install(&host);
        environment->setMainNavigation(&navigation);
        environment->setListState(&listState);
        // Routes are recorded instead of opened, so a test can assert that no separate window was
        // asked for.
        environment->setOpenWindow([this](const DetailRoute &route) { windows.append(route); });
        new QVBoxLayout(&host);
        host.layout()->setContentsMargins({});
    }
    // The preset answer is static state and would otherwise carry over into the next test.
    ~ClientListViewTest() override { MessageBox::reset(); }

    // Builds the view with a fixed clock, so nothing in it depends on the day the test runs. An
    // earlier view is not removed here; a test that calls this twice has to delete the first one
    // itself.
    ClientListView &show()
    {
        view = new ClientListView(store.repository, TrashSyncState::notYetKnown(), &host,
                                  [] { return testInstant(7200); });
        host.layout()->addWidget(view);
        host.resize(460, 640);
        host.show();
        host.activateWindow();
        // Keyboard focus needs an active window, so the wait comes before any key test. It is an
        // EXPECT because the ASSERT macros return without a value and cannot be used in a function
        // that returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
        return *view;
    }
    // The index comes from the model behind the list, so it can be compared directly with
    // selectedIndexes(). A client that is filtered out has row -1 and therefore no valid index.
    QModelIndex rowIndex(const QUuid &client) const
    {
        const ClientRowListModel &rows = view->model().rowModel();
        return rows.index(rows.rowOf(client), 0);
    }
    // visualRect() gives viewport coordinates, so the click is sent to the viewport and not to the
    // list itself. The row has to be listed and scrolled into view for its centre to be hit.
    void clickRow(const QUuid &client, Qt::MouseButton button = Qt::LeftButton)
    {
        const QRect rect = view->list()->visualRect(rowIndex(client));
        QTest::mouseClick(view->list()->viewport(), button, {}, rect.center());
    }

    QWidget host;
    // Owned by the host as a child widget; this pointer only refers to it and stays null until
    // show().
    ClientListView *view = nullptr;
    QList<DetailRoute> windows;
};

TEST_F(ClientListViewTest, SelectionFollowsClicksSearchAndTheReset)
{
    const QUuid anna = addListClient(u"Anna Muster"_s, u"Köln"_s);
    const QUuid ben = addListClient(u"Ben Berg"_s, u"Bonn"_s);
    show();
    ASSERT_EQ(view->list()->model()->rowCount(), 2);
    EXPECT_FALSE(view->overlay()->isVisible());

    clickRow(ben);
    EXPECT_EQ(navigation.selection(), DetailRoute::client(ben));

    // Each keystroke resets the rows; the selected client stays selected by its id.
    QTest::keyClicks(view->searchField(), u"b"_s);
    // "b" occurs in Ben Berg and Bonn but not in Anna Muster or Köln, so one of the two rows is
    // left.
    EXPECT_EQ(view->list()->model()->rowCount(), 1);
    EXPECT_EQ(view->list()->selectionModel()->selectedIndexes(), QModelIndexList{rowIndex(ben)});
    EXPECT_FALSE(view->staleNotice()->isVisible());

    // Anna is hidden by the search at this point. Navigation keeps her as the selection, the list
    // has no row to highlight, and the notice has to explain the difference.
    navigation.selectEntry(DetailRoute::client(anna), false);
    EXPECT_TRUE(view->list()->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_TRUE(view->staleNotice()->isVisible());

    QTest::mouseClick(view->staleNotice()->resetButton(), Qt::LeftButton);
    // One click on the notice has to undo the whole chain: the search text is cleared, both
    // clients are listed again, and Anna's row is highlighted without a new selection being made.
    EXPECT_EQ(view->searchField()->text(), QString());
    EXPECT_FALSE(view->staleNotice()->isVisible());
    EXPECT_EQ(view->list()->selectionModel()->selectedIndexes(), QModelIndexList{rowIndex(anna)});
    EXPECT_EQ(view->filterBar()->model()->resultText(), u"2 Kunden"_s);

    // The keyboard moves the selection; Return opens nothing more.
    view->list()->setFocus();
    // The reset also has to leave Anna as the list's current row, because Down starts from there
    // and must land on Ben.
    QTest::keyClick(view->list(), Qt::Key_Down);
    EXPECT_EQ(navigation.selection(), DetailRoute::client(ben));
    // The spy starts after the selection has moved, so it counts just the form requests caused by
    // Return.
    QSignalSpy forms(&view->model(), &ClientListModel::formRequested);
    QTest::keyClick(view->list(), Qt::Key_Return);
    EXPECT_EQ(navigation.selection(), DetailRoute::client(ben));
    EXPECT_EQ(view->rowMenu(), nullptr);
    EXPECT_EQ(forms.count(), 0);
    EXPECT_TRUE(windows.isEmpty());
}

TEST_F(ClientListViewTest, RowMenuByMouseMenuKeyAndShiftF10ShowsNamesAsText)
{
    const QUuid client = addListClient(u"<b>Anna</b> & Co"_s, {}, {u"0221 & 5"_s});
    addListPet(client, u"Bo & Co"_s);
    addListPet(client, u"<i>Mia</i>"_s, PetSpeciesValue::Cat);
    show();

    const QPoint onRow = view->list()->visualRect(rowIndex(client)).center();
    // A context menu event carries two positions: the viewport one finds the row, the global one
    // is a screen position. Sending it directly avoids depending on how a platform turns a right
    // click into a menu.
    QContextMenuEvent click(QContextMenuEvent::Mouse, onRow, view->list()->viewport()->mapToGlobal(onRow));
    QApplication::sendEvent(view->list()->viewport(), &click);
    ASSERT_NE(view->rowMenu(), nullptr);
    const QStringList texts = menuActionTexts(view->rowMenu());
    // A single & in a menu text marks a shortcut letter, so stored ones must be doubled: "0221 &
    // 5" becomes "0221 && 5". Angle brackets need no such treatment and stay as they are.
    EXPECT_TRUE(texts.contains(u"Telefon kopieren (0221 && 5)"_s)) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(u"  Bo && Co · Hund …"_s)) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(u"  <i>Mia</i> · Katze …"_s)) << texts.join(u'|').toStdString();
    view->rowMenu()->close();
    // Work queued by closing the menu is finished here, before the next check expects rowMenu() to
    // be null.
    QCoreApplication::processEvents();

    // Outside the rows there is no menu.
    view->openRowMenu(QPoint(10, view->list()->viewport()->height() - 5));
    // One client fills a small part of the 640 pixel high host, so a point 5 pixels above the
    // viewport's bottom edge lies below the last row.
    EXPECT_EQ(view->rowMenu(), nullptr);

    // The keys carry no mouse position, so a row is selected first to give the menu its client.
    clickRow(client);
    view->list()->setFocus();
    // Both modifiers are spelled out as KeyboardModifiers because the elements of the braced list
    // must have one common pair type; a bare Qt::ShiftModifier would give the second pair another
    // type.
    for (const auto &[key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                                         std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        QTest::keyClick(view->list(), key, modifiers);
        ASSERT_NE(view->rowMenu(), nullptr);
        EXPECT_EQ(view->rowMenu()->actions().first()->text(), u"Öffnen"_s);
        view->rowMenu()->close();
        QCoreApplication::processEvents();
    }

    // The popup menus may have taken activation from the host, and hasFocus() is true only in the
    // active window.
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    QTest::keyClick(view->list(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(view->searchField()->hasFocus());
}

TEST_F(ClientListViewTest, RowHelpNamesTheDateAndEachChipAndTheOverflowShowsAll)
{
    const QUuid client = addListClient(u"Anna"_s);
    addListVisit(addListPet(client, u"Bello"_s), 2026, 2, 14);
    addListTag(client, TagKindValue::Flag, u"<b>Allergie</b>"_s);
    // With the flag this makes four chips, one more than the row shows, so the overflow button
    // appears.
    for (const QString &group : {u"G1"_s, u"G2"_s, u"G3"_s})
        addListTag(client, TagKindValue::Group, group);
    show();
    const QModelIndex index = rowIndex(client);
    // The row is painted and not made of widgets, so its parts cannot be looked up as children.
    // Laying it out again with the list's own rectangle and font gives the places to point at.
    QStyleOptionViewItem option;
    option.initFrom(view->list());
    option.rect = view->list()->visualRect(index);
    option.font = view->list()->font();
    const ClientRow::Layout parts =
        ClientRow::layout(*ClientRowListModel::contentOf(index), option.rect, option.font);
    ASSERT_EQ(parts.chips.size(), 3);
    ASSERT_FALSE(parts.overflow.isNull());

    // Returns an empty string when no tooltip is showing, so a missing tooltip fails the
    // comparison instead of passing unnoticed.
    const auto helpAt = [this](const QPoint &position) {
        QHelpEvent event(QEvent::ToolTip, position, view->list()->viewport()->mapToGlobal(position));
        QApplication::sendEvent(view->list()->viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(helpAt(parts.date.center()), PlainToolTip::html(u"Letzter Besuch"_s));
    // Tooltips can interpret markup, so a tag name has to arrive escaped. The flag is also
    // expected as the first chip, ahead of the groups.
    EXPECT_TRUE(helpAt(parts.chips.first().center()).contains(u"&lt;b&gt;Allergie&lt;/b&gt;"_s));
    EXPECT_EQ(helpAt(parts.overflow.center()), PlainToolTip::html(u"Weitere Markierungen anzeigen"_s));

    QTest::mouseClick(view->list()->viewport(), Qt::LeftButton, {}, parts.overflow.center());
    QFrame *popup = nullptr;
    // The popup is recognised by its window type, since other frames may also be direct children
    // of the viewport.
    for (QFrame *frame : view->list()->viewport()->findChildren<QFrame *>(Qt::FindDirectChildrenOnly)) {
        if (frame->windowType() == Qt::Popup)
            popup = frame;
    }
    ASSERT_NE(popup, nullptr);
    // The popup repeats the three chips already visible in the row and adds the hidden one.
    EXPECT_EQ(popup->findChildren<TagChip *>().size(), 4);
    popup->close();
}

TEST_F(ClientListViewTest, FormsOpenOverTheListAndANewClientIsSelected)
{
    const QUuid anna = addListClient(u"Anna"_s);
    const QUuid bello = addListPet(anna, u"Bello"_s);
    show();
    // The pointer argument is there to let the compiler deduce the form type; its value is not
    // used. The last match is taken because an earlier form may still be a child of the host.
    const auto sheet = [this]<typename Sheet>(Sheet *) {
        const QList<Sheet *> open = host.findChildren<Sheet *>();
        return open.isEmpty() ? nullptr : open.constLast();
    };
    // Triggers an entry of Anna's menu through the model, with no popup involved. A title that
    // matches nothing does nothing, and the form checks after each call then fail.
    const auto choose = [this, anna](const QString &title) {
        for (const MenuEntry &entry : view->model().contextMenu({DetailRoute::client(anna)})) {
            if (entry.title == title)
                entry.trigger(false);
        }
    };

    QTest::mouseClick(view->newClientButton(), Qt::LeftButton);
    ClientFormView *created = sheet(static_cast<ClientFormView *>(nullptr));
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->model().mode().isCreate());
    created->model().setDisplayName(u"Zora Neu"_s);
    created->requestSave();
    // The save has finished when requestSave() returns, so the id is read without waiting. The
    // ASSERT guards the dereference of the optional on the next line.
    ASSERT_TRUE(created->model().savedClientID());
    const QUuid zora = *created->model().savedClientID();
    EXPECT_EQ(navigation.selection(), DetailRoute::client(zora));
    EXPECT_EQ(view->list()->selectionModel()->selectedIndexes(), QModelIndexList{rowIndex(zora)});

    // An edit leaves the selection as it is.
    choose(u"Bearbeiten …"_s);
    ClientFormView *edited = sheet(static_cast<ClientFormView *>(nullptr));
    ASSERT_NE(edited, created);
    // Zora is still selected, yet the form is for Anna: a menu entry acts on the client it was
    // opened for, not on the selection.
    EXPECT_EQ(edited->model().mode(), ClientFormModel::Mode::edit(anna));
    edited->model().setCity(u"Köln"_s);
    edited->requestSave();
    EXPECT_EQ(navigation.selection(), DetailRoute::client(zora));

    choose(u"Neues Tier …"_s);
    PetFormView *pet = sheet(static_cast<PetFormView *>(nullptr));
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->model().mode(), PetFormModel::Mode::create(anna));
    choose(u"Neuer Besuch …"_s);
    VisitFormView *visit = sheet(static_cast<VisitFormView *>(nullptr));
    ASSERT_NE(visit, nullptr);
    // Bello is Anna's one pet, and the visit form is created for him directly.
    EXPECT_EQ(visit->model().mode(), VisitFormModel::Mode::create(bello));
    EXPECT_EQ(navigation.selection(), DetailRoute::client(zora));
}

TEST_F(ClientListViewTest, OverlayNoticesAndTheFailedMenuAlert)
{
    show();
    // Polls until the overlay can be seen, for at most 30 seconds, so a slow machine does not fail
    // the test and a fast one does not wait.
    EXPECT_TRUE(QTest::qWaitFor([this] { return LayoutChecks::seen(*view->overlay()); }, 30'000));
    EXPECT_EQ(view->overlay()->title(), u"Noch keine Kunden"_s);
    ASSERT_NE(view->overlay()->actionButton(), nullptr);
    EXPECT_EQ(view->overlay()->actionButton()->text(), u"Kunde anlegen"_s);
    QSignalSpy forms(&view->model(), &ClientListModel::formRequested);
    QTest::mouseClick(view->overlay()->actionButton(), Qt::LeftButton);
    QTest::mouseClick(view->newClientButton(), Qt::LeftButton);
    ASSERT_EQ(forms.count(), 2);
    // forms[1][0] is the first argument of the second emission, the one from the button outside
    // the overlay.
    EXPECT_EQ(forms[1][0].value<ClientListModel::FormRequest>().kind,
              ClientListModel::FormRequest::Kind::NewClient);
    EXPECT_EQ(view->newClientButton()->toolTip(), u"Neuen Kunden anlegen"_s);
    EXPECT_EQ(view->searchField()->placeholderText(), u"Name, Ort, Tier, Rasse, Telefon, E-Mail"_s);

    const QUuid anna = addListClient(u"Anna"_s);
    // The client was added while the view was showing, so the overlay has to disappear through the
    // view's own update, without a reload by the test.
    EXPECT_FALSE(view->overlay()->isVisible());
    QTest::keyClicks(view->searchField(), u"zz"_s);
    EXPECT_TRUE(QTest::qWaitFor([this] { return LayoutChecks::seen(*view->overlay()); }, 30'000));
    EXPECT_EQ(view->overlay()->title(), u"Keine passenden Kunden"_s);
    // The button still exists and is just hidden: creating a client is offered for an empty list,
    // not for a search without matches.
    EXPECT_FALSE(view->overlay()->actionButton()->isVisible());
    EXPECT_FALSE(view->definitionsNotice()->isVisible());

    // Empties the record first, so the comparison below sees just the boxes raised by the tag
    // action.
    MessageBox::takeShown();
    view->model().runTagAction(anna, u"Anna"_s, {TagMenuAction::SetColor{TagColor::fromRawValue(u"magenta"_s)}});
    QCoreApplication::processEvents();
    EXPECT_EQ(MessageBox::takeShown(),
              (QList<MessageBox::Shown>{{u"Nicht gespeichert"_s,
                                         u"Diese Farbe gibt es nicht. Es wurde nichts gespeichert."_s, {u"OK"_s}}}));
    // The failure must be cleared once it has been shown.
    EXPECT_EQ(view->model().menuFailure(), std::nullopt);
}

TEST_F(ClientListViewTest, Screenshot)
{
    const QUuid anna = addListClient(u"Anna Muster"_s, u"Köln"_s, {u"0221 12345"_s});
    const QUuid bello = addListPet(anna, u"Bello"_s, PetSpeciesValue::Dog, u"Pudel"_s);
    addListPet(anna, u"Mia"_s, PetSpeciesValue::Cat);
    addListVisit(bello, 2026, 2, 14);
    addListTag(anna, TagKindValue::Flag, u"Beißt"_s, true);
    addListTag(anna, TagKindValue::Group, u"Stammkunde"_s);
    colorClient(anna, TagColorValue::Red);

    const QUuid ben = addListClient(u"Ben Berg & Söhne"_s, u"Bonn"_s);
    // Six pets are more than a row shows, so Ben's row also gets the line that counts the rest.
    // The two pets named Rex keep a repeated name in the picture.
    for (const QString &name : {u"Rex"_s, u"Rex"_s, u"Luna"_s, u"Nala"_s, u"Oskar"_s, u"Paul"_s})
        addListPet(ben, name);
    addListTag(ben, TagKindValue::Group, u"Welpe"_s);
    addListTag(ben, TagKindValue::Flag, u"Allergie"_s);
    addListTag(ben, TagKindValue::Group, u"Stammkunde"_s);
    addListTag(ben, TagKindValue::Group, u"Kurzhaar"_s);
    colorClient(ben, TagColorValue::Blue);

    const QUuid cem = addListClient(u"<b>Cem</b> Yilmaz"_s, u"Düsseldorf-Oberkassel am Rhein"_s);
    addListVisit(addListPet(cem, u"Kiki"_s, PetSpecies::fromRawValue(u"bird"_s), u"Wellensittich"_s), 2025, 11, 3);
    colorClient(cem, TagColorValue::Green);

    const QUuid dora = addListClient(u"Dora Dackel"_s, u"Aachen"_s);
    addListPet(dora, u"Waldi"_s, PetSpeciesValue::Dog, u"Dackel"_s);
    addListTag(dora, TagKindValue::Flag, u"Zahlt bar"_s);
    const QUuid emil = addListClient(u"Emil Ernst"_s);
    addListPet(emil, u"Max"_s, PetSpeciesValue::Unknown);
    colorClient(emil, TagColorValue::Yellow);
    addListClient(u"Frieda Fuchs"_s, u"Essen"_s);
    const QUuid gina = addListClient(u"Gina Gans"_s, u"Hamm"_s);
    addListPet(gina, u"Susi"_s, PetSpeciesValue::Cat, u"Perser"_s);

    // Neither "Olga Storch" nor "Ulm" contains an "e", which makes her the one client the search
    // below hides.
    const QUuid olga = addListClient(u"Olga Storch"_s, u"Ulm"_s);

    // Runs once per appearance and starts each time from a fresh view. On the first pass view is
    // null and delete does nothing. The filter is reset because the list state outlives the view
    // and could bring the previous search back.
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        delete view;
        listState.setFilter(ListKind::Clients, ListFilter());
        show();
        // Has to follow show(), which sets the height to 640; the taller window fits more rows
        // into the picture.
        host.resize(460, 1000);
        QCoreApplication::processEvents();
        clickRow(ben);
        ViewShots::shoot(host, u"client-list-selected"_s + suffix, false);
        navigation.selectEntry(DetailRoute::client(olga), false);
        QTest::keyClicks(view->searchField(), u"e"_s);
        EXPECT_TRUE(view->staleNotice()->isVisible());
        // Eight clients minus Olga. Gina has no "e" in her name or town, but her cat's breed
        // "Perser" does.
        EXPECT_EQ(view->list()->model()->rowCount(), 7);
        // The list lays its rows out on the next turn of the event loop.
        QCoreApplication::processEvents();
        ViewShots::shoot(host, u"client-list-stale"_s + suffix, false);
    });
}

} // namespace
