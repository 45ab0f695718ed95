/*
 * Drives the real filter bar widget on screen and checks that it stays in step with its store.
 * Changes run both ways: tests write a filter into the store and look at buttons, chips and menus,
 * or operate these and read the store again. Several tests hold on to a widget or action pointer
 * across a change, because the bar is expected to update its parts in place instead of rebuilding
 * them. The day comes from a SalonDayClock with a given time, so period texts do not depend on the
 * real date.
 */
#include "features/lists/FilterBar.h"

#include "features/lists/FilterBarFixtures.h"
#include "features/lists/FilterBarModel.h"
#include "features/lists/FilterChip.h"
#include "features/lists/ListStateStore.h"
#include "features/lists/ReturnChip.h"
#include "features/lists/SaveViewDialog.h"
#include "features/shared/forms/CustomPeriodEditor.h"
#include "features/shared/forms/DateField.h"
#include "features/shared/menus/MenuButton.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/time/SalonDayClock.h"
#include "support/TestSupport.h"

#include <QtGui/QAction>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** A bar over a store, on screen, with the clock at noon of the test day. */
struct FilterBarWindow
{
    // Waits until the window is exposed, since the tests ask for isVisible() and open popups on
    // it. EXPECT is used because ASSERT returns from the function, which a constructor does not
    // allow.
    explicit FilterBarWindow(ListKind kind)
        : clock([] { return QDateTime(QDate(2026, 3, 18), QTime(12, 0), Qt::UTC); })
        , bar(kind, &store, nullptr, &clock)
    {
        bar.resize(900, 120);
        bar.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&bar));
    }

    // Reads from the store and not from the model, so a test sees what has really been written.
    ListFilter filter() const { return store.filter(bar.model()->kind()); }
    // Changes the filter from outside the bar. It starts from the stored filter, so conditions set
    // earlier stay, and writes the result in one step.
    void setFilter(const std::function<void(ListFilter &)> &change)
    {
        ListFilter next = filter();
        change(next);
        store.setFilter(bar.model()->kind(), next);
    }

    // Store and clock are declared before the bar, which receives pointers to both: they are built
    // first and destroyed last.
    ListStateStore store{u"test.000000000000"_s, nullptr};
    SalonDayClock clock;
    FilterBar bar;
};

// Lists a menu in short form, with "-" for a separator and a tick for a checked action. It returns
// the raw action text, so a doubled ampersand stays visible.
QStringList filterBarActionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts.append(action->isSeparator() ? u"-"_s : (action->isChecked() ? u"✓ "_s : QString()) + action->text());
    return texts;
}

TEST(FilterBar, AnOpenMenuStaysOpenWhileTheFilterChanges)
{
    for (const ListKind kind : {ListKind::Clients, ListKind::Pets, ListKind::Visits}) {
        SCOPED_TRACE(enumRawValue(kind).toStdString());
        FilterBarWindow window(kind);
        MenuButton *more = window.bar.moreButton();
        MenuButton *period = window.bar.periodButton();
        more->openMenu();
        QMenu *menu = more->popupMenu();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        // Kept to compare by address later: the entry must be the same action with a new tick, not
        // a new action with the same text.
        const QAction *other = menu->actions().first();
        EXPECT_FALSE(other->isChecked());

        // Written through the store while the menu is open, like a change made elsewhere in the
        // program.
        window.setFilter([](ListFilter &f) {
            f.species = SpeciesFilter::Other;
            f.period = PeriodSelection(PeriodPreset::Week);
        });
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->actions().first(), other);
        EXPECT_TRUE(other->isChecked());
        EXPECT_EQ(window.bar.periodButton(), period);
        // The button keeps its identity and takes the new text; outside the visit list that text
        // names the visit as what the period applies to.
        EXPECT_EQ(period->text(), kind == ListKind::Visits ? u"Diese Woche"_s : u"Besuch im Zeitraum: Diese Woche"_s);
        EXPECT_EQ(window.bar.chips().size(), 2);

        // New definitions rebuild only the submenu they change; the menu stays open.
        window.bar.model()->setDefinitions({filterBarTag(1, TagKindValue::Group, u"A & B"_s, {u"client"_s})});
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->actions().first(), other);
        if (kind == ListKind::Pets) {
            // The fourth entry of the pet list's more menu, after other species, missing visits
            // and inherited flags, is the owner group submenu. The other two lists do not have it.
            const QMenu *owners = menu->actions().at(3)->menu();
            // Qt reads a single ampersand in an action text as the mark of a shortcut letter, so
            // the name "A & B" has to be doubled to show as written.
            EXPECT_EQ(filterBarActionTexts(owners), QStringList{u"A && B"_s});
        }
        menu->hide();
    }
}

TEST(FilterBar, ChoosingInAMenuWritesTheFilter)
{
    FilterBarWindow window(ListKind::Visits);
    window.bar.periodButton()->openMenu();
    QMenu *menu = window.bar.periodButton()->popupMenu();
    EXPECT_EQ(filterBarActionTexts(menu),
              (QStringList{u"✓ Gesamter Zeitraum"_s, u"Heute"_s, u"Diese Woche"_s, u"Dieser Monat"_s,
                           u"Dieses Jahr"_s, u"Von – Bis …"_s}));
    // Created after the menu is open, so only the choice is counted. Index 1 is "Heute".
    QSignalSpy writes(window.bar.model(), &FilterBarModel::filterWritten);
    menu->actions().at(1)->trigger();
    EXPECT_EQ(writes.size(), 1);
    EXPECT_EQ(window.filter().period.preset, PeriodPreset::Today);
    EXPECT_EQ(window.bar.periodButton()->text(), u"Heute"_s);
    menu->hide();
}

TEST(FilterBar, ChipsComeAndGoWithTheirConditions)
{
    FilterBarWindow window(ListKind::Clients);
    window.bar.model()->setDefinitions({filterBarTag(1, TagKindValue::Group, u"Stamm"_s, {u"client"_s})});
    window.setFilter([](ListFilter &f) {
        f.species = SpeciesFilter::Dog;
        f.withoutVisits = true;
    });
    ASSERT_EQ(window.bar.chips().size(), 2);
    // Held through the next changes to show that a chip whose condition stays is not replaced.
    FilterChip *species = window.bar.chips().first();
    EXPECT_EQ(species->title(), u"Hunde"_s);
    EXPECT_EQ(species->removeButton()->toolTip(), u"Diese Bedingung entfernen"_s);
    // The tooltip is the same general sentence for a chip's button, so the accessible name has to
    // tell which condition it removes.
    EXPECT_EQ(species->removeButton()->accessibleName(), u"Bedingung Hunde entfernen"_s);
    EXPECT_TRUE(window.bar.resetButton()->isEnabled());

    // A chip of an earlier step goes before the kept ones, which stay the same widgets.
    window.setFilter([](ListFilter &f) { f.tags.groups = {filterBarID(1)}; });
    ASSERT_EQ(window.bar.chips().size(), 3);
    EXPECT_EQ(window.bar.chips().first(), species);
    EXPECT_EQ(window.bar.chips().at(1)->title(), u"Kundengruppe: Stamm"_s);
    // The list order alone would not prove the layout; the positions show that the new group chip
    // really sits left of the older one.
    EXPECT_LT(window.bar.chips().at(1)->x(), window.bar.chips().at(2)->x());

    QSignalSpy writes(window.bar.model(), &FilterBarModel::filterWritten);
    // A real click on a button inside the chip that this very click removes.
    QTest::mouseClick(species->removeButton(), Qt::LeftButton);
    EXPECT_EQ(writes.size(), 1);
    EXPECT_EQ(window.filter().species, SpeciesFilter::All);
    EXPECT_EQ(window.bar.chips().size(), 2);
    // Compares only the address. After the removal the chip itself must not be used any more.
    EXPECT_FALSE(window.bar.chips().contains(species));

    window.bar.resetButton()->click();
    EXPECT_TRUE(window.bar.chips().isEmpty());
    EXPECT_FALSE(window.bar.resetButton()->isEnabled());
}

// Follows the second row through its states: the count, the undated button, which waits for an
// action, and the return chip, which waits for a target in the store.
TEST(FilterBar, SecondRowShowsCountUndatedAndReturn)
{
    FilterBarWindow visits(ListKind::Visits);
    FilterBar &bar = visits.bar;
    bar.model()->setCounts(1, 3);
    EXPECT_EQ(bar.resultLabel()->text(), u"1 Besuch"_s);
    EXPECT_FALSE(bar.undatedButton()->isVisible());
    int shown = 0;
    // Setting the action is enough to bring the button up; the three undated entries counted
    // before are still known.
    bar.model()->setShowUndatedAction([&shown] { ++shown; });
    ASSERT_TRUE(bar.undatedButton()->isVisible());
    EXPECT_EQ(bar.undatedButton()->text(), u"Ohne Besuchsdatum: 3"_s);
    bar.undatedButton()->click();
    EXPECT_EQ(shown, 1);

    EXPECT_FALSE(bar.returnChip()->isVisible());
    MainNavigation navigation(SidebarSection::Visits);
    // The return chip needs a store and a navigation to act on, and the environment installed on
    // the bar supplies both. It must be set up before the click.
    NavigationEnvironment *environment = NavigationEnvironment::install(&bar);
    environment->setListState(&visits.store);
    environment->setMainNavigation(&navigation);
    visits.store.setReturnSection(SidebarSection::Statistics);
    EXPECT_TRUE(bar.returnChip()->isVisible());
    EXPECT_EQ(bar.returnChip()->text(), u"Zurück zu: Statistik"_s);
    bar.returnChip()->click();
    // One click clears the target, hides the chip and switches the section.
    EXPECT_FALSE(visits.store.returnSection());
    EXPECT_FALSE(bar.returnChip()->isVisible());
    EXPECT_EQ(navigation.section(), SidebarSection(SidebarSection::Statistics));

    FilterBarWindow clients(ListKind::Clients);
    // The client bar has a target in its store as well, yet keeps the chip hidden, because the way
    // back belongs to the visit list.
    clients.store.setReturnSection(SidebarSection::Overview);
    EXPECT_FALSE(clients.bar.returnChip()->isVisible());
}

TEST(FilterBar, SpeciesSegmentsShowAndSetTheSpecies)
{
    FilterBarWindow window(ListKind::Pets);
    // In order: all, dogs, cats. Index 2 is therefore the cat segment.
    const QList<QToolButton *> &segments = window.bar.speciesButtons();
    ASSERT_EQ(segments.size(), 3);
    EXPECT_TRUE(segments[0]->isChecked());
    segments[2]->click();
    EXPECT_EQ(window.filter().species, SpeciesFilter::Cat);
    EXPECT_FALSE(segments[0]->isChecked());
    EXPECT_TRUE(segments[2]->isChecked());
    // Clicking the lit segment again keeps it lit.
    segments[2]->click();
    // A checkable button flips with each click, so without care the second click would leave no
    // segment lit while the filter still says cats.
    EXPECT_TRUE(segments[2]->isChecked());
    window.setFilter([](ListFilter &f) { f.species = SpeciesFilter::Other; });
    for (const QToolButton *segment : segments)
        EXPECT_FALSE(segment->isChecked());
}

TEST(FilterBar, PeriodEditorAppliesACustomPeriod)
{
    FilterBarWindow window(ListKind::Visits);
    // Set beforehand to show that applying a custom period leaves this condition on, unlike
    // choosing a preset.
    window.setFilter([](ListFilter &f) { f.undatedOnly = true; });
    window.bar.openPeriodEditor();
    // The same pointer is used again after closing and reopening, so the bar must keep its one
    // editor.
    CustomPeriodEditor *editor = window.bar.periodEditor();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    // With no custom period yet, the editor proposes the first of the month up to today, which the
    // clock sets to 18 March.
    EXPECT_EQ(editor->days().from, QDate(2026, 3, 1));
    EXPECT_EQ(editor->days().to, QDate(2026, 3, 18));
    // Entered in reverse on purpose. The filter keeps the bounds as typed, from 10 to 3 March,
    // while the button text puts them in order: "03.03.2026 – 10.03.2026".
    editor->setDays({QDate(2026, 3, 10), QDate(2026, 3, 3)});
    QTest::keyClick(editor->toEdit()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(window.filter().period,
              PeriodSelection(PeriodPreset::Custom, CalendarDate::fromYearMonthDay(2026, 3, 10),
                              CalendarDate::fromYearMonthDay(2026, 3, 3)));
    EXPECT_TRUE(window.filter().undatedOnly);
    EXPECT_EQ(window.bar.periodButton()->text(), u"03.03.2026 – 10.03.2026"_s);
    editor->close();

    // Opened again on the custom period, it starts on its bounds.
    window.bar.openPeriodEditor();
    // The editor shows the stored bounds, still in the order typed, and not the sorted ones of the
    // label.
    EXPECT_EQ(editor->days().from, QDate(2026, 3, 10));
    editor->close();
}

TEST(FilterBar, SavePromptWaitsForAName)
{
    FilterBarWindow window(ListKind::Pets);
    window.setFilter([](ListFilter &f) { f.query = u"Mia"_s; });
    window.bar.openSaveViewDialog();
    SaveViewDialog *dialog = window.bar.saveViewDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    // Blanks alone are no name: the button stays disabled, and the Return key must not get around
    // it.
    QTest::keyClicks(dialog->nameField(), u"  \t"_s);
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    QTest::keyClick(dialog->nameField(), Qt::Key_Return);
    EXPECT_TRUE(window.store.savedViews().isEmpty());

    // Typed behind the blanks already in the field, so the saved name "Katzen" shows that both
    // ends are trimmed.
    QTest::keyClicks(dialog->nameField(), u"Katzen "_s);
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    QTest::keyClick(dialog->nameField(), Qt::Key_Return);
    ASSERT_EQ(window.store.savedViews().size(), 1);
    EXPECT_EQ(window.store.savedViews().first().name, u"Katzen"_s);
    EXPECT_EQ(window.store.savedViews().first().kind, ListKind::Pets);
    // The view takes the filter the bar has at the time of saving, along with the list kind.
    EXPECT_EQ(window.store.savedViews().first().filter.query, u"Mia"_s);
}

TEST(FilterBar, LabelsTurnWithTheSalonDay)
{
    // Half a minute before midnight in the salon, which is two hours ahead of UTC on this date:
    // 21:59:30 UTC is 23:59:30 there.
    QDateTime now(QDate(2026, 3, 31), QTime(21, 59, 30), Qt::UTC);
    // Reads the variable by reference, so moving it on moves the clock. The variable has to
    // outlive the clock.
    SalonDayClock clock([&now] { return now; });
    ListStateStore store(u"test.000000000000"_s, nullptr);
    ListFilter month;
    month.period = PeriodSelection(PeriodPreset::Month);
    store.setFilter(ListKind::Visits, month);
    FilterBar bar(ListKind::Visits, &store, nullptr, &clock);
    EXPECT_EQ(bar.periodButton()->text(), u"März 2026"_s);
    now = now.addSecs(60);
    // Sixty seconds later it is 00:00:30 on 1 April in the salon, though still 31 March in UTC.
    // The clock is asked to look again, and the bar follows without a change of filter.
    clock.recheck();
    EXPECT_EQ(bar.periodButton()->text(), u"April 2026"_s);
}

} // namespace
