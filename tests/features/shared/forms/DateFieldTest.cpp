/*
 * Sets out how typed German dates are read and how a date field acts on them.
 * GermanDateText::read() sorts a text into empty, complete, incomplete or impossible and adds the
 * day or a German message; the first tests call it directly with a fixed today. The field tests
 * then type into a shown DateField and follow its text, its held day, its problem line and its
 * change signals, both while typing and after editing has finished. The calendar tests reuse that
 * fixture and steer the opened calendar by keys.
 */
#include "features/shared/forms/DateField.h"
#include "features/shared/forms/GermanDateText.h"

#include "support/TestSupport.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using State = GermanDateText::State;

// One typed text with its expected reading. The date is left invalid unless the state is Complete,
// and the problem is empty for Empty and Complete.
struct DateTextRow
{
    QString typed;
    State state;
    QDate date;
    QString problem;
};

class GermanDateTextRead : public testing::TestWithParam<DateTextRow>
{
};

/** Two-digit years reach at most ten years past this day's year, to 2036. */
const QDate today(2026, 12, 16);

TEST_P(GermanDateTextRead, TakesTheDayAsTyped)
{
    const DateTextRow &row = GetParam();
    const GermanDateText::Reading reading = GermanDateText::read(row.typed, today);
    EXPECT_EQ(reading.state, row.state) << row.typed.toStdString();
    EXPECT_EQ(reading.date, row.date) << row.typed.toStdString();
    EXPECT_EQ(reading.problem, row.problem) << row.typed.toStdString();
}

// Serves unfinished and unreadable texts alike; after leaving, the field appends the sentence
// about the day that still holds.
const QString example = u"Bitte ein Datum wie 15.03.2024 eingeben."_s;
const QString yearRange = u"Das Jahr muss zwischen 0001 und 9999 liegen."_s;

// Without dots, eight digits split as 2-2-4, and 132023 as 1-1-4, which is 1.3.2023. Seven digits
// can be ambiguous: 1122023 might be 1.12. or 11.2., so the message asks for dots. A year outside
// the range gets its own message, while a day or month that does not exist is named back in padded
// form, 1.13.2023 as 01.13.2023.
INSTANTIATE_TEST_SUITE_P(
    Texts, GermanDateTextRead,
    testing::Values(DateTextRow{u""_s, State::Empty, {}, u""_s},
                    DateTextRow{u"01.03.2023"_s, State::Complete, QDate(2023, 3, 1), u""_s},
                    DateTextRow{u"1.3.2023"_s, State::Complete, QDate(2023, 3, 1), u""_s},
                    DateTextRow{u" 31.12.2023 "_s, State::Complete, QDate(2023, 12, 31), u""_s},
                    DateTextRow{u"31122023"_s, State::Complete, QDate(2023, 12, 31), u""_s},
                    DateTextRow{u"132023"_s, State::Complete, QDate(2023, 3, 1), u""_s},
                    DateTextRow{u"01.01.0001"_s, State::Complete, QDate(1, 1, 1), u""_s},
                    DateTextRow{u"31.12.9999"_s, State::Complete, QDate(9999, 12, 31), u""_s},
                    // Two digits name the nearest such year at most ten years ahead.
                    DateTextRow{u"01.02.26"_s, State::Complete, QDate(2026, 2, 1), u""_s},
                    DateTextRow{u"1.3.98"_s, State::Complete, QDate(1998, 3, 1), u""_s},
                    DateTextRow{u"1.1.00"_s, State::Complete, QDate(2000, 1, 1), u""_s},
                    DateTextRow{u"31.12.36"_s, State::Complete, QDate(2036, 12, 31), u""_s},
                    DateTextRow{u"1.1.37"_s, State::Complete, QDate(1937, 1, 1), u""_s},
                    DateTextRow{u"29.2.00"_s, State::Complete, QDate(2000, 2, 29), u""_s},
                    DateTextRow{u"29.2.37"_s, State::Impossible, {}, u"Den 29.02.1937 gibt es nicht."_s},
                    // Still being typed: one or three year digits are no year yet, nor two without dots.
                    DateTextRow{u"31.12."_s, State::Incomplete, {}, example},
                    DateTextRow{u"31.12.2"_s, State::Incomplete, {}, example},
                    DateTextRow{u"31.12.202"_s, State::Incomplete, {}, example},
                    DateTextRow{u"050620"_s, State::Incomplete, {}, example},
                    DateTextRow{u"1122023"_s, State::Incomplete, {},
                                u"Bitte Tag und Monat mit Punkten trennen, z. B. 1.12.2024."_s},
                    DateTextRow{u"31.02.2023"_s, State::Impossible, {}, u"Den 31.02.2023 gibt es nicht."_s},
                    DateTextRow{u"1.13.2023"_s, State::Impossible, {}, u"Den 01.13.2023 gibt es nicht."_s},
                    DateTextRow{u"01.01.0000"_s, State::Impossible, {}, yearRange},
                    DateTextRow{u"01.01.10000"_s, State::Impossible, {}, yearRange},
                    DateTextRow{u"1.1.2023.5"_s, State::Impossible, {}, example},
                    DateTextRow{u"heute"_s, State::Impossible, {}, example},
                    DateTextRow{u"123.1.2023"_s, State::Impossible, {}, example}));

// The result is the latest year with these two digits that is no more than ten years ahead. For
// 2026 the window runs from 1937 to 2036, so 36 gives 2036 and 37 gives 1937. For 2090 it runs
// from 2001 to 2100, so 0 gives 2100 but 1 gives 2001. For 1995 it ends in 2005, so 6 falls back
// to 1906.
TEST(GermanDateTextTwoDigitYear, StaysWithinTenYearsAhead)
{
    const struct
    {
        int digits;
        int thisYear;
        int year;
    } rows[] = {
        {26, 2026, 2026}, {98, 2026, 1998}, {36, 2026, 2036}, {37, 2026, 1937},
        // At a century's turn the window moves with the year.
        {0, 2090, 2100}, {1, 2090, 2001}, {99, 2090, 2099}, {0, 1995, 2000}, {6, 1995, 1906},
    };
    for (const auto &row : rows)
        EXPECT_EQ(GermanDateText::twoDigitYear(row.digits, row.thisYear), row.year) << row.digits << " in " << row.thisYear;
    // Without a today two digits stay the start of a year.
    EXPECT_EQ(GermanDateText::read(u"01.02.26"_s, {}).state, State::Incomplete);
}

class DateFieldTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The spy is already listening at this point, and later tests count 0 or 1 signals from
        // typing alone, so setting a date from code must not emit dateChanged.
        field.setDate(QDate(2023, 3, 15));
        // Fixes the window for two-digit years, so the results do not change with the real date.
        field.setToday(today);
        field.show();
        field.lineEdit()->setFocus();
    }
    void typeOver(const QString &text)
    {
        field.lineEdit()->selectAll();
        // The first key replaces the selected text, and the field then reads the text after each
        // key. Half-typed dates therefore pass through it, and several tests below depend on that.
        QTest::keyClicks(field.lineEdit(), text);
    }

    DateField field;
    // Has to come after field, because it connects to it on construction.
    QSignalSpy changes{&field, &DateField::dateChanged};
};

TEST_F(DateFieldTest, ADayTypedOverTheShownOneIsTakenAsTyped)
{
    for (const QString &typed : {u"01.03.2023"_s, u"31.12.2023"_s, u"2.1.2024"_s, u"05062024"_s}) {
        typeOver(typed);
        // The text must not be rewritten while typing goes on: "2.1.2024" stays as it is and is
        // padded only on leaving.
        EXPECT_EQ(field.lineEdit()->text(), typed);
        EXPECT_EQ(GermanDateText::format(field.date()), GermanDateText::format(GermanDateText::read(typed, today).date));
        EXPECT_TRUE(field.problem().isEmpty()) << typed.toStdString();
        // "01.03.20" on the way is a day too; the last one told is the one typed.
        EXPECT_EQ(changes.last().first().toDate(), field.date());
    }
    EXPECT_EQ(field.date(), QDate(2024, 6, 5));
}

TEST_F(DateFieldTest, AnImpossibleDayIsRefusedWithAGermanLineAndTheHeldDayStays)
{
    typeOver(u"31.02.2023"_s);
    EXPECT_EQ(field.problem(), u"Den 31.02.2023 gibt es nicht."_s);
    EXPECT_EQ(field.date(), QDate(2023, 3, 15));
    // No part of this text names a day on the way, as 31.02.20 does not exist either, so nothing
    // is signalled.
    EXPECT_EQ(changes.count(), 0);

    // Leaving the field keeps the text to mend, and says which day holds.
    Q_EMIT field.lineEdit()->editingFinished();
    EXPECT_EQ(field.lineEdit()->text(), u"31.02.2023"_s);
    EXPECT_EQ(field.problem(), u"Den 31.02.2023 gibt es nicht. Es gilt weiter der 15.03.2023."_s);
    EXPECT_EQ(field.date(), QDate(2023, 3, 15));

    typeOver(u"16.03.2023"_s);
    EXPECT_TRUE(field.problem().isEmpty());
    EXPECT_EQ(changes.last().first().toDate(), QDate(2023, 3, 16));
}

TEST_F(DateFieldTest, AYearPast9999IsRefusedAsTypedNeverCut)
{
    typeOver(u"01.01.10000"_s);
    EXPECT_EQ(field.lineEdit()->text(), u"01.01.10000"_s);
    // "01.01.1000" on the way there gives way to the day from before.
    EXPECT_EQ(field.date(), QDate(2023, 3, 15));
    // Giving up the passing day is a change too and must be signalled, or a listener would be left
    // with a day in the year 1000.
    EXPECT_EQ(changes.last().first().toDate(), QDate(2023, 3, 15));
    EXPECT_EQ(field.problem(), yearRange);

    Q_EMIT field.lineEdit()->editingFinished();
    EXPECT_EQ(field.lineEdit()->text(), u"01.01.10000"_s);
    EXPECT_EQ(field.problem(), yearRange + u" Es gilt weiter der 15.03.2023."_s);
}

TEST_F(DateFieldTest, ATwoDigitYearIsTakenAndShownInFullOnLeaving)
{
    typeOver(u"1.2.26"_s);
    EXPECT_EQ(field.date(), QDate(2026, 2, 1));
    EXPECT_EQ(field.lineEdit()->text(), u"1.2.26"_s);
    Q_EMIT field.lineEdit()->editingFinished();
    EXPECT_EQ(field.lineEdit()->text(), u"01.02.2026"_s);
    EXPECT_TRUE(field.problem().isEmpty());
    // Just the last key completes a day, since "1.2.2" has a one-digit year. Writing the year out
    // in full changes the text but not the day, so no second signal follows.
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(DateFieldTest, AnUnfinishedYearIsRefusedOnLeavingAndKeepsItsText)
{
    // "01.02.20" on the way is the 1st of February 2020, which gives way again.
    typeOver(u"01.02.202"_s);
    // read() has a message for an incomplete text, but the field holds it back while keys may
    // still come. An impossible day, in contrast, is reported at once.
    EXPECT_TRUE(field.problem().isEmpty());
    Q_EMIT field.lineEdit()->editingFinished();
    EXPECT_EQ(field.lineEdit()->text(), u"01.02.202"_s);
    EXPECT_EQ(field.problem(), example + u" Es gilt weiter der 15.03.2023."_s);
    EXPECT_EQ(field.date(), QDate(2023, 3, 15));
    EXPECT_EQ(changes.last().first().toDate(), QDate(2023, 3, 15));

    // Emptied, the field shows again the day that holds.
    field.lineEdit()->selectAll();
    QTest::keyClick(field.lineEdit(), Qt::Key_Backspace);
    Q_EMIT field.lineEdit()->editingFinished();
    EXPECT_EQ(field.lineEdit()->text(), u"15.03.2023"_s);
}

/** Keys pressed in the opened calendar, the day the field holds after them, and whether it stays open. */
struct CalendarKeysCase
{
    // Used as the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    QList<Qt::Key> keys;
    QDate held;
    bool open;
};

// DateFieldTest already derives from testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DateFieldCalendarKeys : public DateFieldTest, public testing::WithParamInterface<CalendarKeysCase>
{
};

TEST_P(DateFieldCalendarKeys, TheCalendarTakesItsKeys)
{
    const CalendarKeysCase &row = GetParam();
    field.calendarButton()->click();
    QCalendarWidget *calendar = field.openedCalendar();
    ASSERT_NE(calendar, nullptr);
    // The focus may arrive after the click has returned, and a key sent too early would go to
    // another widget.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->hasFocus(); }));
    // Closing may delete the calendar. This pointer then turns null, whereas the raw one would
    // dangle.
    QPointer<QCalendarWidget> open = calendar;
    // The focus widget is looked up anew for each key, so the keys go where real typing would go.
    for (const Qt::Key key : row.keys)
        QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_EQ(field.date(), row.held);
    EXPECT_EQ(field.lineEdit()->text(), GermanDateText::format(row.held));
    if (row.open) {
        ASSERT_TRUE(open && open->isVisible());
        // This row leaves the calendar open, so it is closed here to keep the popup from outliving
        // the test.
        open->window()->close();
    } else {
        // Being deleted and being hidden both count as closed, and either may happen a little
        // after the last key.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !open || !open->isVisible(); }));
    }
}

// Each row starts from 15 March 2023. Right moves a day and Down a week, so two steps right give
// the 17th and one down the 22nd; PageDown gives 15 April, and PageUp with Left gives 14 February.
// Moving changes nothing in the field: Return or Enter takes the day, Escape drops it.
INSTANTIATE_TEST_SUITE_P(
    Keys, DateFieldCalendarKeys,
    testing::Values(CalendarKeysCase{"RightRightReturn", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Return}, QDate(2023, 3, 17), false},
                    CalendarKeysCase{"DownEnter", {Qt::Key_Down, Qt::Key_Enter}, QDate(2023, 3, 22), false},
                    CalendarKeysCase{"PageDownReturn", {Qt::Key_PageDown, Qt::Key_Return}, QDate(2023, 4, 15), false},
                    CalendarKeysCase{"PageUpLeftReturn", {Qt::Key_PageUp, Qt::Key_Left, Qt::Key_Return}, QDate(2023, 2, 14), false},
                    CalendarKeysCase{"RightEscKeepsTheDay", {Qt::Key_Right, Qt::Key_Escape}, QDate(2023, 3, 15), false},
                    CalendarKeysCase{"RightAloneTakesNothing", {Qt::Key_Right}, QDate(2023, 3, 15), true}),
    [](const testing::TestParamInfo<CalendarKeysCase> &row) { return std::string(row.param.name); });

} // namespace
