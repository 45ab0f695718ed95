/*
 * Pins how a duration typed as hours and minutes is read, and how stored minutes are shown again.
 * Parsing results are turned into short texts so that one table can hold absent values, minute
 * counts and errors alike. Further tables cover the German display, the split into two input
 * fields, stored minute texts, and minute counts embedded in booking texts.
 */
#include "domain/visits/DurationInput.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

using DurationInputReason = DurationInput::ParseError::Reason;

// "absent", the minutes, or "error <reason>".
QString durationInputParse(const QString &hours, const QString &minutes)
{
    try {
        const auto total = DurationInput::parseMinutes(hours, minutes);
        // The check is for presence, so only two blank fields give "absent"; a total of zero would
        // print as a number.
        return total ? QString::number(*total) : u"absent"_s;
    } catch (const DurationInput::ParseError &error) {
        return u"error "_s + QString::number(error.reason());
    }
}

// Builds the same text that durationInputParse returns for a thrown error, so expected and actual
// values compare as strings.
QString error(DurationInputReason reason)
{
    return u"error "_s + QString::number(reason);
}

TEST(DurationInput, ParsesTheHoursAndMinutesFields)
{
    // With hours blank or 0 the minutes may exceed 59, so "" and "90" give 90; with 1 hour, 60
    // minutes is an overflow. The total must lie between 1 and 1440, so 24 hours and 1 minute is
    // refused. The order of checks shows in the mixed rows: "25" and "60" report the overflow
    // before the range, and "99999" with "x" reports the hours before the minutes are judged.
    const struct
    {
        QString hours;
        QString minutes;
        QString expected;
    } rows[] = {
        {u""_s, u""_s, u"absent"_s},
        {u" \n"_s, u"\t"_s, u"absent"_s},
        {u"1"_s, u"30"_s, u"90"_s},
        {u""_s, u"90"_s, u"90"_s},
        {u"0"_s, u"90"_s, u"90"_s},
        {u"2"_s, u""_s, u"120"_s},
        {u"24"_s, u"0"_s, u"1440"_s},
        {u"0001"_s, u"05"_s, u"65"_s},
        {u""_s, u"00000090"_s, u"90"_s},
        {u" 1 "_s, u" 5\n"_s, u"65"_s},
        {u""_s, u"1"_s, u"1"_s},
        {u"24"_s, u"1"_s, error(DurationInputReason::OutOfRange)},
        {u"25"_s, u""_s, error(DurationInputReason::OutOfRange)},
        {u"0"_s, u"0"_s, error(DurationInputReason::OutOfRange)},
        {u""_s, u"1441"_s, error(DurationInputReason::OutOfRange)},
        {u""_s, u"12345"_s, error(DurationInputReason::OutOfRange)},
        {u"1"_s, u"60"_s, error(DurationInputReason::MinutesOverflow)},
        {u"25"_s, u"60"_s, error(DurationInputReason::MinutesOverflow)},
        {u"1,5"_s, u""_s, error(DurationInputReason::InvalidFormat)},
        {u"-1"_s, u""_s, error(DurationInputReason::InvalidFormat)},
        {u""_s, u"1 5"_s, error(DurationInputReason::InvalidFormat)},
        {u""_s, u"４５"_s, error(DurationInputReason::InvalidFormat)},
        {u"x"_s, u"99999"_s, error(DurationInputReason::InvalidFormat)},
        {u"99999"_s, u"x"_s, error(DurationInputReason::OutOfRange)},
    };
    for (const auto &row : rows)
        EXPECT_EQ(durationInputParse(row.hours, row.minutes), row.expected)
            << '"' << row.hours.toStdString() << "\" \"" << row.minutes.toStdString() << '"';
}

TEST(DurationInput, ShowsMinutesInGerman)
{
    // A part that is zero is left out, except that 0 itself shows as "0 Min.". The sign appears
    // once in front: -90 is "-1 Std. 30 Min.". The two limits end in 7 and 8 minutes because the
    // lowest value is one further from zero, which is also why it cannot simply be negated.
    const struct
    {
        qint64 minutes;
        QString text;
    } rows[] = {
        {0, u"0 Min."_s},
        {45, u"45 Min."_s},
        {59, u"59 Min."_s},
        {60, u"1 Std."_s},
        {61, u"1 Std. 1 Min."_s},
        {90, u"1 Std. 30 Min."_s},
        {1440, u"24 Std."_s},
        {60000, u"1.000 Std."_s},
        {60001, u"1.000 Std. 1 Min."_s},
        {-5, u"-5 Min."_s},
        {-90, u"-1 Std. 30 Min."_s},
        {std::numeric_limits<qint64>::max(), u"153.722.867.280.912.930 Std. 7 Min."_s},
        {std::numeric_limits<qint64>::min(), u"-153.722.867.280.912.930 Std. 8 Min."_s},
    };
    for (const auto &row : rows)
        EXPECT_EQ(DurationInput::display(row.minutes), row.text) << row.minutes;
}

TEST(DurationInput, FillsTheTwoFields)
{
    using Parts = std::pair<QString, QString>;
    EXPECT_EQ(DurationInput::editableParts(std::nullopt), Parts());
    // Below one hour the hours field holds "0" and not an empty text; only an absent duration
    // leaves both fields empty.
    EXPECT_EQ(DurationInput::editableParts(45), Parts(u"0"_s, u"45"_s));
    EXPECT_EQ(DurationInput::editableParts(90), Parts(u"1"_s, u"30"_s));
    EXPECT_EQ(DurationInput::editableParts(1440), Parts(u"24"_s, u"0"_s));
    // A negative count is not split; it stays whole in the minutes field.
    EXPECT_EQ(DurationInput::editableParts(-5), Parts(QString(), u"-5"_s));
}

TEST(DurationInput, ShowsStoredMinuteTexts)
{
    // Whole numbers are converted, also with outer spaces or with only zeros after the dot. Other
    // texts are kept and just get " Min." appended, as "90.5" and "abc" do. Five digits are still
    // converted, 99999 being 1666 hours and 39 minutes, while six are left alone.
    const struct
    {
        QString stored;
        QString text;
    } rows[] = {
        {u"90"_s, u"1 Std. 30 Min."_s},   {u" 90 "_s, u"1 Std. 30 Min."_s}, {u"90.0"_s, u"1 Std. 30 Min."_s},
        {u"90."_s, u"1 Std. 30 Min."_s},  {u"90.00"_s, u"1 Std. 30 Min."_s}, {u"90.5"_s, u"90.5 Min."_s},
        {u"99999"_s, u"1.666 Std. 39 Min."_s}, {u"123456"_s, u"123456 Min."_s},
        {u"-30"_s, u"-30 Min."_s},        {u"abc"_s, u"abc Min."_s},        {u""_s, u" Min."_s},
        {u".0"_s, u".0 Min."_s},
    };
    for (const auto &row : rows)
        EXPECT_EQ(DurationInput::display(QStringView(row.stored)), row.text) << row.stored.toStdString();
}

TEST(DurationInput, RewritesMinuteCountsInsideBookingTexts)
{
    // The booking form rewrites each eligible count, while the source form does so only in the row
    // ending in "laut Buchung"; one trailing space already prevents it. Digits that belong to a
    // longer number such as "1.500" are left alone, as are six-digit counts and "Min" without its
    // dot. 45 Min. stays because it is under an hour.
    const struct
    {
        QString text;
        QString booking;
        QString source;
    } rows[] = {
        {u"geplant 90 Min. laut Buchung"_s, u"geplant 1 Std. 30 Min. laut Buchung"_s,
         u"geplant 1 Std. 30 Min. laut Buchung"_s},
        {u"geplant 90 Min. laut Buchung "_s, u"geplant 1 Std. 30 Min. laut Buchung "_s,
         u"geplant 90 Min. laut Buchung "_s},
        {u"2 × 45 Min. und 120 Min."_s, u"2 × 45 Min. und 2 Std."_s, u"2 × 45 Min. und 120 Min."_s},
        {u"1.500 Min."_s, u"1.500 Min."_s, u"1.500 Min."_s},
        {u"2,5 Min."_s, u"2,5 Min."_s, u"2,5 Min."_s},
        {u"123456 Min."_s, u"123456 Min."_s, u"123456 Min."_s},
        {u"90 Min"_s, u"90 Min"_s, u"90 Min"_s},
        {u"ab 60 Min.!"_s, u"ab 1 Std.!"_s, u"ab 60 Min.!"_s},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(DurationInput::displayBookingText(row.text), row.booking) << row.text.toStdString();
        EXPECT_EQ(DurationInput::displaySourceText(row.text), row.source) << row.text.toStdString();
    }
}

TEST(DurationInputParseError, ReportsItsTypeAndCasePosition)
{
    // Inside this test the local variable hides the helper function of the same name.
    const DurationInput::ParseError error(DurationInputReason::MinutesOverflow);
    EXPECT_EQ(error.domain(), u"Tandor.DurationInput.ParseError"_s);
    EXPECT_EQ(error.code(), 2);
    EXPECT_EQ(error, DurationInput::ParseError(DurationInputReason::MinutesOverflow));
}

} // namespace
