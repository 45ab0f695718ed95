/*
 * Pins down how free German text from old records is read: amounts, durations, dates, sex, breeds,
 * names, phone numbers, cancellations and hints at the species. Many tests are tables of input and
 * expected result, where an empty optional often stands for text the parser declines to read.
 * Amounts go through a parameterised suite, in which the expected outcome decides which fields of
 * the result must be filled. The last tests cover text distance and check the limited comparison
 * against the full one.
 */
#include "import/legacy/LegacyBreed.h"
#include "import/legacy/LegacyDate.h"
#include "import/legacy/LegacyDurationParser.h"
#include "import/legacy/LegacyMoneyParser.h"
#include "import/legacy/LegacyName.h"
#include "import/legacy/LegacyPhone.h"
#include "import/legacy/LegacySexParser.h"
#include "import/legacy/LegacySpeciesHints.h"
#include "import/legacy/LegacyStatusInference.h"
#include "import/legacy/TextSimilarity.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Outcome = LegacyMoney::Outcome;

namespace {

// For a Suggestion, cents and method are compared with the suggested fields of the result,
// otherwise with the firm ones.
struct MoneyRow
{
    QString text;
    Outcome outcome;
    std::optional<qint64> cents;
    std::optional<PaymentMethodValue> method;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// MoneyRow; failures then show the row's text instead of raw bytes.
void PrintTo(const MoneyRow &row, std::ostream *out)
{
    *out << row.text.toStdString();
}

class LegacyMoneyTable : public testing::TestWithParam<MoneyRow>
{
};

} // namespace

TEST_P(LegacyMoneyTable, ReadsAmountAndMethod)
{
    const MoneyRow &row = GetParam();
    const LegacyMoney money = LegacyMoneyParser::parse(row.text, true);
    EXPECT_EQ(money.outcome, row.outcome);
    const std::optional<PaymentMethod> method =
        row.method ? std::optional<PaymentMethod>(*row.method) : std::nullopt;
    // An uncertain reading must leave cents empty and any other outcome must leave suggestedCents
    // empty, which keeps a guess apart from a firm amount.
    if (row.outcome == Outcome::Suggestion) {
        EXPECT_EQ(money.suggestedCents, row.cents);
        EXPECT_EQ(money.suggestedMethod, method);
        EXPECT_EQ(money.cents, std::nullopt);
    } else {
        EXPECT_EQ(money.cents, row.cents);
        EXPECT_EQ(money.method, method);
        EXPECT_EQ(money.suggestedCents, std::nullopt);
    }
}

// Dots group thousands and a comma starts the cents, so 1.234,5 gives 123450, the single 5
// counting as 50 cents; 45.5 fits neither use. A lone E after the amount only yields a suggestion.
// An amount with no payment word is taken as cash. 10.000.000,00 is still accepted, one cent more
// is not, and the long row of nines must be refused instead of overflowing.
INSTANTIATE_TEST_SUITE_P(
    Rows, LegacyMoneyTable,
    testing::Values(
        MoneyRow{u"45"_s, Outcome::Exact, 4500, PaymentMethodValue::Cash},
        MoneyRow{u" 1.234,5 \u20ac"_s, Outcome::Exact, 123450, PaymentMethodValue::Cash},
        MoneyRow{u"45,00 EUR EC"_s, Outcome::Exact, 4500, PaymentMethodValue::Card},
        MoneyRow{u"30 Paypal"_s, Outcome::Exact, 3000, PaymentMethodValue::Paypal},
        MoneyRow{u"30 Pay Pal"_s, Outcome::Exact, 3000, PaymentMethodValue::Paypal},
        MoneyRow{u"45 E"_s, Outcome::Suggestion, 4500, PaymentMethodValue::Cash},
        MoneyRow{u"45 e \u20ac"_s, Outcome::Suggestion, 4500, PaymentMethodValue::Cash},
        MoneyRow{u"\u2013"_s, Outcome::Empty, std::nullopt, std::nullopt},
        MoneyRow{u"\u2014"_s, Outcome::Empty, std::nullopt, std::nullopt},
        MoneyRow{u"  "_s, Outcome::Empty, std::nullopt, std::nullopt},
        MoneyRow{u"45.5"_s, Outcome::Unreadable, std::nullopt, std::nullopt},
        MoneyRow{u"10.000.000,00"_s, Outcome::Exact, 1000000000, PaymentMethodValue::Cash},
        MoneyRow{u"10.000.000,01"_s, Outcome::Unreadable, std::nullopt, std::nullopt},
        MoneyRow{u"999.999.999.999.999.999.999"_s, Outcome::Unreadable, std::nullopt, std::nullopt},
        MoneyRow{u"1234567"_s, Outcome::Unreadable, std::nullopt, std::nullopt},
        MoneyRow{u"ca. 40"_s, Outcome::Unreadable, std::nullopt, std::nullopt}));

TEST(LegacyMoneyParser, LeavesTheMethodOutUnlessAsked)
{
    const LegacyMoney money = LegacyMoneyParser::parse(u"45"_s, false);
    EXPECT_EQ(money.outcome, Outcome::Exact);
    EXPECT_EQ(money.cents, 4500);
    EXPECT_EQ(money.method, std::nullopt);
    // A single digit counts as tens: 12 and 5 give 12 * 100 + 50 = 1250.
    EXPECT_EQ(LegacyMoneyParser::cents(u"12"_s, u"5"_s), 1250);
}

TEST(LegacyDurationParser, ReadsGermanDurations)
{
    // Decimal hours need a comma and must come to whole minutes: 1,25h is 75, while 1,33h would be
    // 79.8 and is refused. Also refused are zero, 25 hours, 75 minutes beside an hour part, and a
    // number with no unit.
    const std::vector<std::pair<QString, std::optional<int>>> rows{
        {u"1h 30min"_s, 90}, {u"2 h"_s, 120},       {u"1h 75min"_s, std::nullopt},
        {u"45 min."_s, 45},  {u"45m"_s, 45},         {u"1,5h"_s, 90},
        {u"1,25h"_s, 75},    {u"1,33h"_s, std::nullopt}, {u"0 min"_s, std::nullopt},
        {u"25h"_s, std::nullopt}, {u"1H 30MIN"_s, 90}, {u"1.5h"_s, std::nullopt},
        {u"90"_s, std::nullopt},  {u""_s, std::nullopt}};
    for (const auto &[text, minutes] : rows)
        EXPECT_EQ(LegacyDurationParser::minutes(text), minutes) << text.toStdString();
}

TEST(LegacyDate, ReadsGermanDatesWithMonthNames)
{
    // März is read with a precomposed or a combining umlaut and as maerz, but not as Marz. Days
    // that do not exist, such as 31 April, numeric months, and years that are missing, signed or
    // shorter than four digits give no date, so 22 is not guessed to be 2022.
    const std::vector<std::pair<QString, std::optional<CalendarDate>>> rows{
        {u"@12. M\u00e4rz 2023"_s, CalendarDate::fromYearMonthDay(2023, 3, 12)},
        {u"12. Ma\u0308rz 2023"_s, CalendarDate::fromYearMonthDay(2023, 3, 12)},
        {u"12. maerz 2023"_s, CalendarDate::fromYearMonthDay(2023, 3, 12)},
        {u"1. Dezember 1999"_s, CalendarDate::fromYearMonthDay(1999, 12, 1)},
        {u"12. Marz 2023"_s, std::nullopt},
        {u"31. April 2023"_s, std::nullopt},
        {u"12.03.2023"_s, std::nullopt},
        {u"12. M\u00e4rz"_s, std::nullopt},
        {u"23. April 22"_s, std::nullopt},
        {u"30. Januar 21"_s, std::nullopt},
        {u"1. Mai 999"_s, std::nullopt},
        {u"1. Mai +23"_s, std::nullopt}};
    for (const auto &[text, date] : rows)
        EXPECT_EQ(LegacyDate::parseGerman(text), date) << text.toStdString();
}

TEST(LegacySexParser, ReadsGermanWords)
{
    EXPECT_EQ(LegacySexParser::sex(u" R\u00fcde "_s), PetSexValue::Male);
    EXPECT_EQ(LegacySexParser::sex(u"m"_s), PetSexValue::Male);
    EXPECT_EQ(LegacySexParser::sex(u"H\u00fcndin"_s), PetSexValue::Female);
    EXPECT_EQ(LegacySexParser::sex(u"W"_s), PetSexValue::Female);
    EXPECT_EQ(LegacySexParser::sex(u"kastriert"_s), PetSexValue::Unknown);
}

TEST(LegacyBreed, SplitsOneWeightOffTheBreed)
{
    // A single weight standing apart from the breed is split off; two weights, Labrador30kg, 1234
    // kg and kgs leave the text whole. Brackets around the weight go, but ca. stays. A weight
    // alone leaves no breed, and blank text gives neither.
    const std::vector<std::pair<QString, LegacyBreed>> rows{
        {u"Pudel 8kg"_s, {u"Pudel"_s, u"8kg"_s}},
        {u"Malteser 3-4 kg"_s, {u"Malteser"_s, u"3-4 kg"_s}},
        {u"Pudel (ca. 8 kg)"_s, {u"Pudel"_s, u"ca. 8 kg"_s}},
        {u"8 kg"_s, {std::nullopt, u"8 kg"_s}},
        {u"Pudel 8 kg, Mops 9 kg"_s, {u"Pudel 8 kg, Mops 9 kg"_s, std::nullopt}},
        {u"Labrador30kg"_s, {u"Labrador30kg"_s, std::nullopt}},
        {u"1234 kg"_s, {u"1234 kg"_s, std::nullopt}},
        {u"Terrier 5 kgs"_s, {u"Terrier 5 kgs"_s, std::nullopt}},
        {u"  "_s, {std::nullopt, std::nullopt}}};
    for (const auto &[text, breed] : rows) {
        const LegacyBreed parsed = LegacyBreed::parse(text);
        EXPECT_EQ(parsed.breed, breed.breed) << text.toStdString();
        EXPECT_EQ(parsed.weightText, breed.weightText) << text.toStdString();
    }
}

TEST(LegacyBreed, CompatibilityOfBreedTexts)
{
    struct Row
    {
        std::optional<QString> a, b;
        bool compatible;
    };
    // The test is loose: a missing breed or Mischling does not contradict Pudel, and spacing
    // within a name is ignored. The two retrievers have just that word in common, once in the
    // plural.
    const std::vector<Row> rows{
        {u"Yorkshire Terrier"_s, u"Yorkshireterrier"_s, true},
        {u"Labrador Mix"_s, u"Labrador"_s, true},
        {u"Mischling"_s, u"Pudel"_s, true},
        {std::nullopt, u"Pudel"_s, true},
        {u"Pudel"_s, u"Mops"_s, false},
        {u"Golden Retriever"_s, u"Labrador Retrievers"_s, true},
        {u"Sch\u00e4ferhund"_s, u"Dackel"_s, false}};
    for (const Row &row : rows)
        EXPECT_EQ(LegacyBreed::compatible(row.a, row.b), row.compatible)
            << row.a.value_or(u"-"_s).toStdString() << " / " << row.b.value_or(u"-"_s).toStdString();
    EXPECT_EQ(LegacyBreed::comparisonKey(u"Yorkshire-Terrier"_s), u"yorkshireterrier"_s);
    // Kleiner and Mix name no breed and drop out, and Terriers loses its plural s.
    EXPECT_EQ(LegacyBreed::specificWords(u"Kleiner Pudel-Mix, Terriers"_s),
              (QSet<QString>{u"pudel"_s, u"terrier"_s}));
}

TEST(LegacyName, KeysAndSimilarity)
{
    // The key is lower case, turns ü into u, not ue, and collapses the double space; the form of
    // address stays in it.
    EXPECT_EQ(LegacyName::matchKey(u"Frau  M\u00fcller,"_s), u"frau muller"_s);
    EXPECT_EQ(LegacyName::matchKey(u" , "_s), std::nullopt);
    EXPECT_TRUE(LegacyName::similar(u"Frau M\u00fcller"_s, u"M\u00fcller"_s));
    EXPECT_TRUE(LegacyName::similar(u"Familie M\u00fcller"_s, u"M\u00fcller"_s));
    EXPECT_TRUE(LegacyName::similar(u"Meier"_s, u"Maier"_s));
    // A shared surname is enough, whatever its position and despite different first names.
    EXPECT_TRUE(LegacyName::similar(u"Anna Schmidt"_s, u"Schmidt, Peter"_s));
    EXPECT_FALSE(LegacyName::similar(u"Schulz"_s, u"Wagner"_s));
    EXPECT_FALSE(LegacyName::similar(u""_s, u""_s));

    // Separators are trimmed at the ends only; the comma between surname and first name stays.
    EXPECT_EQ(LegacyName::displayForm(u" Albrecht, Hans-J\u00fcrgen, "_s), u"Albrecht, Hans-J\u00fcrgen"_s);
    EXPECT_EQ(LegacyName::displayForm(u"; Dr. M\u00fcller /"_s), u"Dr. M\u00fcller"_s);
    EXPECT_EQ(LegacyName::displayForm(u" , "_s), QString());
}

TEST(LegacyPhone, KeysListsAndLooseEquality)
{
    // All three spellings lead to the national form with one leading 0, whereas the foreign prefix
    // +43 below is kept.
    for (const QString &text : {u"+49 171 2345678"_s, u"0049 171 2345678"_s, u"0171/2345678"_s})
        EXPECT_EQ(LegacyPhone::matchKey(text), u"01712345678"_s) << text.toStdString();
    EXPECT_EQ(LegacyPhone::matchKey(u"+43 1 234567"_s), u"+431234567"_s);
    EXPECT_EQ(LegacyPhone::numbers(u"0171 2345678, 030/1234567"_s),
              (QStringList{u"0171 2345678"_s, u"030/1234567"_s}));
    EXPECT_EQ(LegacyPhone::numbers(u"0171 2345678\r\n030 1234567"_s),
              (QStringList{u"0171 2345678"_s, u"030 1234567"_s}));
    // One part that is no number empties the whole list, so the first number is not returned on
    // its own.
    EXPECT_TRUE(LegacyPhone::numbers(u"0171 2345678, Mutter"_s).isEmpty());
    EXPECT_FALSE(LegacyPhone::isPhoneLike(u"12345"_s));
    EXPECT_TRUE(LegacyPhone::isPhoneLike(u" (030) 123-456 "_s));
    EXPECT_TRUE(LegacyPhone::looselyEqual(u"+49 171 2345678"_s, u"0171-2345678"_s));
    // The texts differ just by a leading 0, yet with so few digits that is not taken as equal;
    // looseCore() below gives an empty core for +49 12345.
    EXPECT_FALSE(LegacyPhone::looselyEqual(u"012345"_s, u"12345"_s));
    EXPECT_EQ(LegacyPhone::looseCore(u"0049 171 2345678"_s), u"1712345678"_s);
    EXPECT_EQ(LegacyPhone::looseCore(u"+49 12345"_s), QString());
}

TEST(LegacyStatusInference, ReadsCancellations)
{
    using Result = LegacyStatusInference::Result;
    const auto values = [](const QString &service, const QString &duration, const QString &notes) {
        return LegacyValues::fromFields({{LegacyField::Service, service},
                                         {LegacyField::Duration, duration},
                                         {LegacyField::Notes, notes}},
                                        {});
    };
    const LegacyMoney empty = LegacyMoneyParser::parse(u""_s, true);
    const LegacyMoney exact = LegacyMoneyParser::parse(u"45"_s, true);
    EXPECT_EQ(LegacyStatusInference::infer(values(u"abgesagt"_s, u""_s, u""_s), empty, true),
              Result::Cancelled);
    // A duration speaks against a cancellation, so the same service text now counts as unclear.
    EXPECT_EQ(LegacyStatusInference::infer(values(u"abgesagt"_s, u"1h"_s, u""_s), empty, true),
              Result::UnclearCancellation);
    // Here the word stands in the notes and there is an amount as well, so the visit is neither
    // Cancelled nor Completed.
    EXPECT_EQ(LegacyStatusInference::infer(values(u"Schneiden"_s, u""_s, u"Termin wurde storniert"_s),
                                           exact, true),
              Result::UnclearCancellation);
    EXPECT_EQ(LegacyStatusInference::infer(values(u"Schneiden"_s, u"1h"_s, u""_s), exact, true),
              Result::Completed);
    // Same input as above except for the last argument, which alone turns Completed into
    // Incomplete.
    EXPECT_EQ(LegacyStatusInference::infer(values(u"Schneiden"_s, u"1h"_s, u""_s), exact, false),
              Result::Incomplete);
    // The leading spaces and dash are skipped, but the word must come first after them.
    EXPECT_TRUE(LegacyStatusInference::startsWithCancellation(u" \u2013 Abgesagt, krank"_s));
    EXPECT_FALSE(LegacyStatusInference::startsWithCancellation(u"Termin abgesagt"_s));
    EXPECT_TRUE(LegacyStatusInference::isEmptyService(u" \u2013 "_s));
    // The money parser takes both dashes as empty, whereas this accepts the en dash and not the em
    // dash.
    EXPECT_FALSE(LegacyStatusInference::isEmptyService(u"\u2014"_s));
}

TEST(LegacySpeciesHints, NotesTheOtherSpeciesInTheBreed)
{
    const auto breed = [](const QString &text) {
        return LegacyValues::fromFields({{LegacyField::Breed, text}}, {});
    };
    // The hint quotes the words that gave it away, which may be less than the whole field: kleine
    // Hündin yields only Hündin.
    EXPECT_EQ(LegacySpeciesHints::contradiction(PetSpeciesValue::Dog, breed(u"Maine Coon"_s)),
              u"Rasse: \u201EMaine Coon\u201C"_s);
    // Hundefreund merely begins like the word for dog and must not count as a hint.
    EXPECT_EQ(LegacySpeciesHints::contradiction(PetSpeciesValue::Cat, breed(u"Hundefreund"_s)),
              std::nullopt);
    EXPECT_EQ(LegacySpeciesHints::contradiction(PetSpeciesValue::Cat, breed(u"kleine H\u00fcndin"_s)),
              u"Rasse: \u201EH\u00fcndin\u201C"_s);
    EXPECT_EQ(LegacySpeciesHints::contradiction(PetSpeciesValue::Unknown, breed(u"Katze"_s)),
              std::nullopt);
}

TEST(TextSimilarity, CountsUserPerceivedCharacters)
{
    EXPECT_EQ(TextSimilarity::editDistance(u""_s, u"abc"_s), 3);
    EXPECT_EQ(TextSimilarity::editDistance(u"kitten"_s, u"sitting"_s), 3);
    // A u with a combining mark is one character equal to ü. The emoji below takes two UTF-16
    // units but is also one character, hence distance 1 and not 2.
    EXPECT_EQ(TextSimilarity::editDistance(u"Mu\u0308ller"_s, u"M\u00fcller"_s), 0);
    EXPECT_EQ(TextSimilarity::editDistance(u"a\U0001F436"_s, u"ab"_s), 1);
}

TEST(TextSimilarity, BandedComparisonAgreesWithTheFullDistance)
{
    const std::pair<QString, QString> pairs[] = {
        {u""_s, u""_s},           {u""_s, u"ab"_s},          {u"kitten"_s, u"sitting"_s},
        {u"meier"_s, u"mayer"_s}, {u"meier"_s, u"maier"_s},  {u"schmidt"_s, u"schmitt"_s},
        {u"abcdef"_s, u"fedcba"_s}, {u"Mu\u0308ller"_s, u"M\u00fcller"_s}, {u"anna"_s, u"hannah"_s},
    };
    for (const auto &[a, b] : pairs) {
        // The comparison is strict: meier and maier are 1 apart, so limit 1 is false and 2 true,
        // and limit 0 is false even for equal texts.
        for (int limit = 0; limit <= 4; ++limit) {
            EXPECT_EQ(TextSimilarity::isCloserThan(a, b, limit), TextSimilarity::editDistance(a, b) < limit)
                << a.toStdString() << " / " << b.toStdString() << " below " << limit;
            // Swapping the arguments must not matter, even for texts of unequal length such as
            // anna and hannah.
            EXPECT_EQ(TextSimilarity::isCloserThan(b, a, limit), TextSimilarity::isCloserThan(a, b, limit));
        }
    }
}
