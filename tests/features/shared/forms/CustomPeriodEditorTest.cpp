/*
 * Checks the popup in which a custom period is picked: the days it starts on, the selection it
 * hands out and the way its warning appears. A stored period and today's date go in, missing
 * bounds are filled from today, and the result leaves through the applied signal. The last test
 * types into an opened popup once per appearance, compares widget positions before and after, and
 * takes a picture of the warning.
 */
#include "features/shared/forms/CustomPeriodEditor.h"

#include "domain/calendar/PeriodSelection.h"
#include "features/shared/forms/DateField.h"
#include "features/shared/widgets/InlineNotice.h"
#include "support/TestSupport.h"

#include "features/ViewShots.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The result stays optional because PeriodSelection takes optional bounds. Callers that
// dereference it must name a day that exists in 2026.
std::optional<CalendarDate> periodEditorDay(int month, int day)
{
    return CalendarDate::fromYearMonthDay(2026, month, day);
}

TEST(CustomPeriodDays, StartOnTheStoredBoundsOrThisMonthSoFar)
{
    const CalendarDate today = *periodEditorDay(3, 18);
    // Each missing bound is filled by itself: the start with the first of today's month, the end
    // with today. A stored end of 5 January without a start therefore gives 1 March to 5 January,
    // with the start after the end.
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

    // The start lies after the end here, and the expected selection keeps it that way: the days
    // are handed out as picked, not swapped.
    editor.setDays({QDate(2026, 3, 10), QDate(2026, 3, 3)});
    QTest::keyClick(editor.fromEdit()->lineEdit(), Qt::Key_Return);
    // Return reaches a field in a window with a default button, so the count also shows that the
    // two do not both apply.
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(applied.at(0),
              PeriodSelection(PeriodPreset::Custom, periodEditorDay(3, 10), periodEditorDay(3, 3)));
    // Applying leaves the popup open. Escape closes it below, without a further signal.
    EXPECT_TRUE(editor.isVisible());

    editor.toEdit()->setDate(QDate(2026, 4, 2));
    editor.applyButton()->click();
    ASSERT_EQ(applied.size(), 2);
    EXPECT_EQ(applied.at(1).to, periodEditorDay(4, 2));

    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(applied.size(), 2);
}

TEST(CustomPeriodEditor, AWarningComesAndGoesBelowWithoutMovingFieldsOrButton)
{
    ViewShots::shootLightAndDark([](const QString &suffix) {
        QWidget anchor;
        anchor.show();
        CustomPeriodEditor editor;
        editor.setPeriod(PeriodSelection::all(), *periodEditorDay(3, 18));
        editor.popup(&anchor);
        // A failed assertion returns from this lambda alone, which is why the lambda must not
        // return a value.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        const auto places = [&editor] {
            QList<QRect> rects;
            const QList<const QWidget *> aimedAt{editor.fromEdit()->lineEdit(), editor.toEdit()->lineEdit(),
                                                 editor.applyButton()};
            // Positions are taken relative to the editor, so they stay comparable when the popup
            // itself moves or grows.
            for (const QWidget *aimed : aimedAt)
                rects.append(QRect(aimed->mapTo(&editor, QPoint()), aimed->size()));
            return rects;
        };
        const QList<QRect> before = places();
        const auto typeOver = [](DateField *field, const QString &text) {
            field->lineEdit()->selectAll();
            QTest::keyClicks(field->lineEdit(), text);
            // Layout changes are posted as events and can post more in turn, so a few rounds run
            // before positions are read.
            for (int turn = 0; turn < 4; ++turn)
                QCoreApplication::processEvents();
        };

        typeOver(editor.fromEdit(), u"31.02.2026"_s);
        typeOver(editor.toEdit(), u"30.02.2026"_s);
        InlineNotice *notice = editor.problemNotice();
        EXPECT_EQ(notice->text(), u"Von: Den 31.02.2026 gibt es nicht.\nBis: Den 30.02.2026 gibt es nicht."_s);
        EXPECT_TRUE(notice->isVisible());
        // The popup must have grown to hold the notice; being visible would not rule out that it
        // is cut off at the edge.
        EXPECT_TRUE(editor.rect().contains(notice->geometry()));
        EXPECT_GT(notice->y(), editor.applyButton()->geometry().bottom());
        EXPECT_EQ(places(), before);
        ViewShots::shoot(editor, u"custom-period-warning"_s + suffix, false);

        // Closed with the focus in a typed field, as a click elsewhere leaves it.
        typeOver(editor.fromEdit(), u"01.02.2026"_s);
        typeOver(editor.toEdit(), u"28.02.2026"_s);
        EXPECT_FALSE(notice->isVisible());
        EXPECT_EQ(places(), before);
        EXPECT_EQ(editor.days().to, QDate(2026, 2, 28));
    });
}

} // namespace
