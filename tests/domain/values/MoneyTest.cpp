/*
 * Pins how cent amounts are written as German text and how typed text is read back into cents.
 * Parsing has three outcomes: nothing entered, an amount, or a refusal with a reason. parse folds
 * these into one variant, moneyDescribe turns that into text, and one parameterised test compares
 * the texts for three suites of rows.
 */
#include "domain/values/Money.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

using Reason = Money::ParseError::Reason;

TEST(MoneyFormat, WritesGermanTextWithEuroSign)
{
    // The display text groups thousands and adds the euro sign; the editable text has neither, so
    // 123456 gives "1.234,56 €" and "1234,56". For -5 the sign cannot come from the euro part, as
    // -5 / 100 is 0. The lowest qint64 has no positive counterpart, so plain negation would
    // overflow.
    const struct
    {
        qint64 cents;
        QString display;
        QString editable;
    } rows[] = {
        {0, u"0,00 €"_s, u"0,00"_s},
        {5, u"0,05 €"_s, u"0,05"_s},
        {-5, u"-0,05 €"_s, u"-0,05"_s},
        {99999, u"999,99 €"_s, u"999,99"_s},
        {123456, u"1.234,56 €"_s, u"1234,56"_s},
        {100000000, u"1.000.000,00 €"_s, u"1000000,00"_s},
        {std::numeric_limits<qint64>::max(), u"92.233.720.368.547.758,07 €"_s, u"92233720368547758,07"_s},
        {std::numeric_limits<qint64>::min(), u"-92.233.720.368.547.758,08 €"_s, u"-92233720368547758,08"_s},
    };
    for (const auto &row : rows) {
        // The streamed cents identify the failing row, which the loop alone would not show.
        EXPECT_EQ(Money::format(row.cents), row.display) << row.cents;
        EXPECT_EQ(Money::editableText(row.cents), row.editable) << row.cents;
    }
    EXPECT_EQ(Money::editableText(std::nullopt), QString());
}

// The expected outcome of one parse: absent, cents, or a refusal.
struct Absent
{
};
using Outcome = std::variant<Absent, qint64, Reason>;

Outcome parse(const QString &text)
{
    try {
        // This asks whether an amount is present, not whether it is nonzero, so "0" gives 0 cents
        // and not Absent.
        if (const auto cents = Money::parseCents(text))
            return *cents;
        return Absent{};
    } catch (const Money::ParseError &error) {
        // Only ParseError becomes an outcome; another exception leaves this helper and fails the
        // test.
        return error.reason();
    }
}

// Absent has no operator==, so the variants cannot be compared directly and their descriptions are
// compared instead.
std::string moneyDescribe(const Outcome &outcome)
{
    if (std::holds_alternative<Absent>(outcome))
        return "absent";
    if (const auto *cents = std::get_if<qint64>(&outcome))
        return std::to_string(*cents) + " cents";
    return "error " + std::to_string(static_cast<int>(std::get<Reason>(outcome)));
}

struct MoneyParseRow
{
    QString text;
    Outcome expected;
};

class MoneyParse : public testing::TestWithParam<MoneyParseRow>
{
};

TEST_P(MoneyParse, ReadsTheUsersText)
{
    const auto &row = GetParam();
    EXPECT_EQ(moneyDescribe(parse(row.text)), moneyDescribe(row.expected)) << "input: " << row.text.toStdString();
}

// A currency word or sign without a number counts as nothing entered, not as an error, and its
// case does not matter.
INSTANTIATE_TEST_SUITE_P(Absent, MoneyParse,
                         testing::Values(MoneyParseRow{u""_s, Absent{}}, MoneyParseRow{u"   \n"_s, Absent{}},
                                         MoneyParseRow{u"€"_s, Absent{}}, MoneyParseRow{u" EUR "_s, Absent{}},
                                         MoneyParseRow{u"eur"_s, Absent{}}));

// Three digits after a dot make a thousands group: "1.234" is 1234 euros, or 123400 cents, and
// "0.500" is 500 euros. One or two digits make decimals, so "1.50" is 150 cents. The upper limit
// of 10000000 euros is itself still accepted.
INSTANTIATE_TEST_SUITE_P(
    Cents, MoneyParse,
    testing::Values(MoneyParseRow{u"12"_s, qint64(1200)}, MoneyParseRow{u"12,5"_s, qint64(1250)},
                    MoneyParseRow{u"12,05"_s, qint64(1205)}, MoneyParseRow{u",5"_s, qint64(50)},
                    MoneyParseRow{u"5,"_s, qint64(500)}, MoneyParseRow{u"0"_s, qint64(0)},
                    MoneyParseRow{u"0012"_s, qint64(1200)}, MoneyParseRow{u" 12 € \n"_s, qint64(1200)},
                    MoneyParseRow{u"12€"_s, qint64(1200)}, MoneyParseRow{u"12 eur"_s, qint64(1200)},
                    MoneyParseRow{u"12EUR"_s, qint64(1200)}, MoneyParseRow{u"12\t€"_s, qint64(1200)},
                    MoneyParseRow{u"1.234,56"_s, qint64(123456)}, MoneyParseRow{u"1.234"_s, qint64(123400)},
                    MoneyParseRow{u"1.5"_s, qint64(150)}, MoneyParseRow{u"1.50"_s, qint64(150)},
                    MoneyParseRow{u"0.500"_s, qint64(50000)}, MoneyParseRow{u"1.234.567"_s, qint64(123456700)},
                    MoneyParseRow{u"10.000.000,00"_s, qint64(1000000000)},
                    MoneyParseRow{u"10000000"_s, qint64(1000000000)}));

// The rows also fix which reason wins. A leading minus is reported before the rest is judged, as
// in "-x", and excess decimals come before size, as in the last row. In "1234.567" four digits
// precede the dot, so it is no thousands group and the three digits count as decimals.
// "10000000,01" is a single cent over the limit.
INSTANTIATE_TEST_SUITE_P(
    Refused, MoneyParse,
    testing::Values(MoneyParseRow{u"-12"_s, Reason::Negative}, MoneyParseRow{u"- 12"_s, Reason::Negative},
                    MoneyParseRow{u"-x"_s, Reason::Negative}, MoneyParseRow{u"1,234"_s, Reason::TooManyDecimals},
                    MoneyParseRow{u"1234.567"_s, Reason::TooManyDecimals},
                    MoneyParseRow{u".500"_s, Reason::TooManyDecimals}, MoneyParseRow{u"1,2,3"_s, Reason::InvalidFormat},
                    MoneyParseRow{u"1.2.3"_s, Reason::InvalidFormat}, MoneyParseRow{u"1,234.56"_s, Reason::InvalidFormat},
                    MoneyParseRow{u"1 234,56"_s, Reason::InvalidFormat}, MoneyParseRow{u"€ 12"_s, Reason::InvalidFormat},
                    MoneyParseRow{u"+12"_s, Reason::InvalidFormat}, MoneyParseRow{u","_s, Reason::InvalidFormat},
                    MoneyParseRow{u"."_s, Reason::InvalidFormat}, MoneyParseRow{u"12 € €"_s, Reason::InvalidFormat},
                    MoneyParseRow{u"１２"_s, Reason::InvalidFormat}, MoneyParseRow{u"12,x"_s, Reason::InvalidFormat},
                    MoneyParseRow{u"12.345.678"_s, Reason::TooLarge},
                    MoneyParseRow{u"10000000,01"_s, Reason::TooLarge}, MoneyParseRow{u"10000001"_s, Reason::TooLarge},
                    MoneyParseRow{u"99999999999999999999"_s, Reason::TooLarge},
                    MoneyParseRow{u"99999999999999999999,999"_s, Reason::TooManyDecimals}));

TEST(MoneyParseError, ReportsItsTypeAndCasePosition)
{
    const Money::ParseError error(Reason::TooLarge);
    EXPECT_EQ(error.domain(), u"Tandor.Money.ParseError"_s);
    // The code is the position of the case in the enum, so reordering the reasons changes it.
    EXPECT_EQ(error.code(), 3);
    EXPECT_FALSE(error.germanDescription().has_value());
    EXPECT_EQ(error, Money::ParseError(Reason::TooLarge));
}

} // namespace
