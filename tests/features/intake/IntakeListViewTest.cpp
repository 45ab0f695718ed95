/*
 * Drives the intake list in a shown window and checks its rows, filter bar, overlay, key handling
 * and row menu. A test stores its clients, pets and bookings first, then calls show(), which
 * builds the view over the same repository inside a host widget. From there it acts through the
 * view's own widgets and reads the results from the list model, the button texts and the
 * navigation object. Row counts are read straight after a change, while the overlay is waited for.
 */
#include "IntakeListFixture.h"

#include "features/LayoutChecks.h"
#include "features/ViewShots.h"
#include "support/ModelStore.h"
#include "features/intake/IntakeFilterBar.h"
#include "features/intake/IntakeListView.h"
#include "features/intake/IntakeRowListModel.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/widgets/ContentUnavailableView.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/** The main window's part the list needs, around one intake list. */
class IntakeListViewTest : public IntakeListFixture
{
protected:
    // Call it once per test and after the bookings are stored: it gives host a layout, and a
    // QWidget keeps the first layout it gets.
    IntakeListView &show()
    {
        NavigationEnvironment *environment = NavigationEnvironment::install(&host);
        environment->setMainNavigation(&navigation);
        // Opening a window only records the route in windows, so a test can run without a second
        // window appearing.
        environment->setOpenWindow([this](const DetailRoute &route) { windows.append(route); });
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins({});
        view = new IntakeListView(store.repository, &host, [] { return listNow(); });
        layout->addWidget(view);
        host.resize(360, 640);
        host.show();
        // An EXPECT rather than an ASSERT, because the ASSERT macros return void and this method
        // returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        return *view;
    }

    // Owns the view as its Qt parent. As a member of the derived class it is destroyed before the
    // base fixture's members, so the view goes before the repository it was built on.
    QWidget host;
    IntakeListView *view = nullptr;
};

TEST_F(IntakeListViewTest, BookingsFilterSelectionAndRowMenu)
{
    QUuid anna;
    const QUuid bello = addClientAndPet(u"Anna & Söhne"_s, u"Bello"_s, &anna);
    addBooking({.number = 4711, .startAfter = 3600, .customerName = u"<b>Lisa</b> Lang"_s,
                .animalName = u"Mimi"_s, .animalType = u"Katze"_s});
    const QUuid changed = addBooking({.number = 4712, .state = u"needs_match"_s, .startAfter = 7200,
                                      .sourceChanged = true, .sourcePresence = u"missing"_s,
                                      .customerName = QString(400, u'x'), .animalType = u"Hund"_s});
    addBooking({.number = 4713, .state = u"linked"_s, .clientID = anna, .petID = bello});
    const QUuid decided = addBooking({.number = 4710, .startAfter = 0, .animalName = u"Rex"_s});
    store.repository.decideIntake(decided, decisionTo(IntakeDecision::Action::CreateClient));
    show();

    // Of the four stored bookings, three count under the section that starts out checked and one
    // under the done section read at the end.
    EXPECT_EQ(view->list()->model()->rowCount(), 3);
    EXPECT_FALSE(view->overlay()->isVisible());
    EXPECT_EQ(view->filterBar()->sectionButtons().at(1)->text(), u"Zuordnen (3)"_s);
    EXPECT_TRUE(view->filterBar()->sectionButtons().at(1)->isChecked());
    EXPECT_EQ(view->filterBar()->statePicker()->count(), 4);
    EXPECT_EQ(view->filterBar()->statePicker()->itemText(0), u"Alle Zustände"_s);
    EXPECT_EQ(view->filterBar()->periodPicker()->toolTip(), u"Zeitraum"_s);

    // Return on the current row selects its booking, and the menu key opens its menu.
    view->list()->setFocus();
    // NoUpdate makes the row current without selecting it, so nothing is selected by this step
    // before Return is pressed. Row 0 is booking 4712, which was given the largest start offset,
    // 7200.
    view->list()->selectionModel()->setCurrentIndex(view->list()->model()->index(0, 0),
                                                    QItemSelectionModel::NoUpdate);
    QTest::keyClick(view->list(), Qt::Key_Return);
    EXPECT_EQ(navigation.selection(), DetailRoute::intake(changed));
    QTest::keyClick(view->list(), Qt::Key_Menu);
    // An ASSERT, since the loop below dereferences the menu.
    ASSERT_NE(view->rowMenu(), nullptr);
    QStringList titles;
    for (QAction *action : view->rowMenu()->actions())
        titles.append(action->isSeparator() ? u"-"_s : action->text());
    EXPECT_EQ(titles, (QStringList{u"Öffnen"_s, u"In neuem Fenster öffnen"_s, u"-"_s, u"Gesehen"_s}));
    view->rowMenu()->close();

    ViewShots::shootLightAndDark([&](const QString &suffix) {
        host.update();
        QCoreApplication::processEvents();
        ViewShots::shoot(host, u"intake-list"_s + suffix, false);
    });

    // The done section, then a species no booking of it has.
    view->filterBar()->sectionButtons().at(3)->click();
    EXPECT_EQ(view->list()->model()->rowCount(), 1);
    view->filterBar()->speciesPicker()->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test sends that signal itself.
    Q_EMIT view->filterBar()->speciesPicker()->activated(2);
    EXPECT_EQ(view->list()->model()->rowCount(), 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return LayoutChecks::seen(*view->overlay()); }, 30'000));
    EXPECT_EQ(view->overlay()->title(), u"Keine passenden Termine"_s);
    // The count stays at 1 although the species filter has just emptied the list: section counts
    // do not follow that filter.
    EXPECT_EQ(view->filterBar()->sectionButtons().at(3)->text(), u"Erledigt (1)"_s);
}

TEST_F(IntakeListViewTest, NoBookingsShowsWhyInEveryCount)
{
    show();
    EXPECT_TRUE(QTest::qWaitFor([this] { return LayoutChecks::seen(*view->overlay()); }, 30'000));
    EXPECT_EQ(view->overlay()->title(), u"Noch keine Termine übernommen"_s);
    for (QToolButton *button : view->filterBar()->sectionButtons())
        EXPECT_TRUE(button->text().endsWith(u"(0)"_s)) << button->text().toStdString();
    ViewShots::shoot(host, u"intake-list-empty"_s, false);
}

} // namespace
