/*
 * Tests how typed German dates are read and how DateField acts on the reading.
 * GermanDateText::read() sorts a text into empty, complete, incomplete or impossible, and the
 * field takes over a day once the text is complete. Field tests type key by key, so the readings
 * of half-typed texts count too. When editing ends on a refused text, the field goes back to the
 * day it holds and says so.
 */
#include "features/shared/widgets/DateField.h"
#include "features/shared/widgets/GermanDateText.h"

#include "support/TestSupport.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using State = GermanDateText::State;

// One typed text and its expected reading; the date stays invalid unless the state is Complete.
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

TEST_P(GermanDateTextRead, TakesTheDayAsTyped)
{
    const DateTextRow &row = GetParam();
    const GermanDateText::Reading reading = GermanDateText::read(row.typed);
    EXPECT_EQ(reading.state, row.state) << row.typed.toStdString();
    EXPECT_EQ(reading.date, row.date) << row.typed.toStdString();
    EXPECT_EQ(reading.problem, row.problem) << row.typed.toStdString();
}

const QString example = u"Bitte ein Datum wie 15.03.2024 eingeben."_s;
const QString yearRange = u"Das Jahr muss zwischen 0001 und 9999 liegen."_s;

// Without dots the digits must split in one way: "132023" is 1.3.2023, but "1122023" could be
// 1.12. or 11.2. and asks for dots. Impossible days are named with padded numbers, so "1.13.2023"
// is reported as 01.13.2023.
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
                    // Still being typed: a short year is no year yet.
                    DateTextRow{u"31.12."_s, State::Incomplete, {}, example},
                    DateTextRow{u"31.12.202"_s, State::Incomplete, {}, example},
                    DateTextRow{u"1.3.23"_s, State::Incomplete, {}, example},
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

class DateFieldTest : public testing::Test
{
protected:
    // The spy already exists at this point, and a later test expects zero changes, so setting the
    // date from code must not be reported as one.
    void SetUp() override
    {
        field.setDate(QDate(2023, 3, 15));
        field.show();
        field.lineEdit()->setFocus();
    }
    void typeOver(const QString &text)
    {
        // With everything selected, the first key replaces the old text and the rest are appended.
        field.lineEdit()->selectAll();
        QTest::keyClicks(field.lineEdit(), text);
    }

    DateField field;
    // Declared after the field because it connects to it on construction.
    QSignalSpy changes{&field, &DateField::dateChanged};
};

TEST_F(DateFieldTest, ADayTypedOverTheShownOneIsTakenAsTyped)
{
    for (const QString &typed : {u"01.03.2023"_s, u"31.12.2023"_s, u"2.1.2024"_s, u"05062024"_s}) {
        typeOver(typed);
        EXPECT_EQ(field.lineEdit()->text(), typed);
        EXPECT_EQ(GermanDateText::format(field.date()), GermanDateText::format(GermanDateText::read(typed).date));
        EXPECT_TRUE(field.problem().isEmpty()) << typed.toStdString();
    }
    // Four texts give four changes: the incomplete stages in between, such as "050620" on the way
    // to "05062024", report nothing.
    EXPECT_EQ(changes.count(), 4);
    EXPECT_EQ(field.date(), QDate(2024, 6, 5));
}

TEST_F(DateFieldTest, AnImpossibleDayIsRefusedWithAGermanLineAndTheHeldDayStays)
{
    typeOver(u"31.02.2023"_s);
    EXPECT_EQ(field.problem(), u"Den 31.02.2023 gibt es nicht."_s);
    EXPECT_EQ(field.date(), QDate(2023, 3, 15));
    EXPECT_EQ(changes.count(), 0);

    // Leaving the field shows the day that still holds, and says so.
    Q_EMIT field.lineEdit()->editingFinished();
    EXPECT_EQ(field.lineEdit()->text(), u"15.03.2023"_s);
    EXPECT_EQ(field.problem(), u"Den 31.02.2023 gibt es nicht. Es gilt weiter der 15.03.2023."_s);

    typeOver(u"16.03.2023"_s);
    EXPECT_TRUE(field.problem().isEmpty());
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(DateFieldTest, AYearPast9999IsRefusedAsTypedNeverCut)
{
    typeOver(u"01.01.10000"_s);
    EXPECT_EQ(field.lineEdit()->text(), u"01.01.10000"_s);
    // "01.01.1000" on the way there gives way to the day from before.
    EXPECT_EQ(field.date(), QDate(2023, 3, 15));
    // The tenth character completes a day in the year 1000, which is taken and reported. The
    // eleventh makes the year 10000, so the field returns to 15.03.2023 and reports that as well.
    EXPECT_EQ(changes.last().first().toDate(), QDate(2023, 3, 15));
    EXPECT_EQ(field.problem(), yearRange);

    Q_EMIT field.lineEdit()->editingFinished();
    EXPECT_EQ(field.lineEdit()->text(), u"15.03.2023"_s);
    EXPECT_EQ(field.problem(), yearRange + u" Es gilt weiter der 15.03.2023."_s);
}

} // namespace
