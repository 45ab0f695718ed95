/*
 * Covers the days a custom period starts with and the popup in which they are edited.
 * CustomPeriodDays::startingAt() fills in missing bounds from the given day, and the editor
 * reports its two days through applied(). Both parts leave a reversed range as it is.
 */
#include "features/shared/widgets/CustomPeriodEditor.h"

#include "domain/calendar/PeriodSelection.h"
#include "features/shared/widgets/DateField.h"
#include "support/TestSupport.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Stays optional because the rows pass it on as a period bound; where a plain day is needed, the
// caller dereferences it, so the date must exist.
std::optional<CalendarDate> periodEditorDay(int month, int day)
{
    return CalendarDate::fromYearMonthDay(2026, month, day);
}

TEST(CustomPeriodDays, StartOnTheStoredBoundsOrThisMonthSoFar)
{
    const CalendarDate today = *periodEditorDay(3, 18);
    // A missing start becomes the first of today's month and a missing end becomes today. With
    // just an end of 5 January the result runs from 1 March to 5 January, so the bounds are not
    // swapped.
    const QList<std::tuple<PeriodSelection, QDate, QDate>> rows{
        {PeriodSelection::all(), QDate(2026, 3, 1), QDate(2026, 3, 18)},
        {PeriodSelection(PeriodPreset::Week), QDate(2026, 3, 1), QDate(2026, 3, 18)},
        {PeriodSelection(PeriodPreset::Custom, periodEditorDay(3, 3), periodEditorDay(3, 10)), QDate(2026, 3, 3),
         QDate(2026, 3, 10)},
        {PeriodSelection(PeriodPreset::Custom, periodEditorDay(2, 20)), QDate(2026, 2, 20), QDate(2026, 3, 18)},
        {PeriodSelection(PeriodPreset::Custom, std::nullopt, periodEditorDay(1, 5)), QDate(2026, 3, 1),
         QDate(2026, 1, 5)},
    };
    for (const auto &[period, from, to] : rows) {
        const CustomPeriodDays days = CustomPeriodDays::startingAt(period, today);
        EXPECT_EQ(days.from, from);
        EXPECT_EQ(days.to, to);
    }
}

TEST(CustomPeriodEditor, AppliesTheDaysAsPickedOnReturnOrTheButton)
{
    CustomPeriodEditor editor;
    editor.setPeriod(PeriodSelection::all(), *periodEditorDay(3, 18));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    EXPECT_TRUE(editor.windowFlags().testFlag(Qt::Popup));
    EXPECT_TRUE(editor.applyButton()->isDefault());
    EXPECT_EQ(editor.applyButton()->text(), u"Übernehmen"_s);
    QList<PeriodSelection> applied;
    QObject::connect(&editor, &CustomPeriodEditor::applied, &editor,
                     [&applied](const PeriodSelection &period) { applied.append(period); });

    // The start lies after the end on purpose: 10 March to 3 March must arrive in that order.
    editor.setDays({QDate(2026, 3, 10), QDate(2026, 3, 3)});
    QTest::keyClick(editor.fromEdit()->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(applied.at(0),
              PeriodSelection(PeriodPreset::Custom, periodEditorDay(3, 10), periodEditorDay(3, 3)));
    // Applying leaves the popup open, so a second change can follow at once.
    EXPECT_TRUE(editor.isVisible());

    editor.toEdit()->setDate(QDate(2026, 4, 2));
    editor.applyButton()->click();
    ASSERT_EQ(applied.size(), 2);
    EXPECT_EQ(applied.at(1).to, periodEditorDay(4, 2));

    // Escape closes the popup without applying, hence the count stays at 2.
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(applied.size(), 2);
}

} // namespace
