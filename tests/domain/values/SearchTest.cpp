/*
 * Pins the text search and the normalised form of contact values. Search rows pair a query with
 * the fields of one entry and say whether they match; contact rows pair a kind and raw text with
 * the expected value. Both tables run through parameterised tests, and two smaller tests cover the
 * helpers for lower-casing and digit extraction.
 */
#include "domain/clients/ContactNormalizer.h"
#include "domain/values/SearchNormalizer.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct SearchRow
{
    QString query;
    QStringList fields;
    bool matches;
};

// Shows the query and its fields in a failure message, with '|' marking where one field ends.
void PrintTo(const SearchRow &row, std::ostream *out)
{
    *out << '"' << row.query.toStdString() << "\" in [" << row.fields.join(u'|').toStdString()
         << ']';
}

class SearchMatching : public testing::TestWithParam<SearchRow>
{
};

struct ContactRow
{
    ContactKindValue kind;
    QString raw;
    // std::nullopt means the contact has no normalised value.
    std::optional<QString> normalized;
};

void PrintTo(const ContactRow &row, std::ostream *out)
{
    *out << '"' << row.raw.toStdString() << '"';
}

class ContactNormalisation : public testing::TestWithParam<ContactRow>
{
};

} // namespace

TEST_P(SearchMatching, Table)
{
    EXPECT_EQ(SearchNormalizer::matches(GetParam().query, GetParam().fields), GetParam().matches);
}

// The query is split at whitespace and each word must occur in some field, in any order: "max" is
// found in "Maximilian" and "müller" in "Müller". A blank query matches even without fields. A
// word made of digits is also sought among a field's digits, so "0123456" finds "0123 / 45 6".
// "47-11" is not such a word and misses "47 11".
INSTANTIATE_TEST_SUITE_P(
    Rows, SearchMatching,
    testing::Values(
        SearchRow{QString(), {}, true},
        SearchRow{u" \n\t "_s, {}, true},
        SearchRow{u"max"_s, {}, false},
        SearchRow{u"Max  MÜLLER"_s, {u"max müller"_s}, true},
        SearchRow{u"Max  MÜLLER"_s, {u"Müller"_s, u"Maximilian"_s}, true},
        SearchRow{u"Max  MÜLLER"_s, {u"Mueller"_s}, false},
        SearchRow{u"müller max"_s, {u"Max Müller"_s}, true},
        SearchRow{u"max müller"_s, {u"Max\n  Müller"_s}, true},
        SearchRow{u"0123 789"_s, {u"+49 (0)123 789"_s}, true},
        SearchRow{u"0123456"_s, {u"0123 / 45 6"_s}, true},
        SearchRow{u"4711"_s, {u"47 11"_s}, true},
        SearchRow{u"47-11"_s, {u"47 11"_s}, false},
        SearchRow{u"bello 4711"_s, {u"Bello"_s}, false},
        // A word is found within one field, never across two.
        SearchRow{u"ab"_s, {u"A"_s, u"b"_s}, false},
        SearchRow{u"12"_s, {u"Nr. 1"_s, u"2"_s}, false}));

TEST(SearchNormalizer, NormalFormLowersEveryCharacterAsQtDoes)
{
    for (char16_t c = 0x21; c < 0x2000; ++c) {
        // The letters on both sides keep the tested character away from the ends of the text.
        const QString text = u"A"_s + QChar(c) + u"Z"_s;
        // Whitespace is skipped because toLower leaves it as it is, so it is no yardstick for how
        // normalForm treats it.
        if (QChar(c).isSpace() || QChar(c).isSurrogate())
            continue;
        // The cast prints the code unit as a number, which also identifies characters that do not
        // display.
        EXPECT_EQ(SearchNormalizer::normalForm(text), text.toLower()) << int(c);
    }
}

TEST(SearchNormalizer, DigitsKeepOnlyAsciiDigits)
{
    // The last character is a digit in Unicode but not in ASCII, so it is dropped along with the
    // signs.
    EXPECT_EQ(SearchNormalizer::digits(u"+49 (0)12-3 ٣"), u"490123"_s);
}

TEST_P(ContactNormalisation, Table)
{
    EXPECT_EQ(ContactNormalizer::normalizedValue(ContactKind(GetParam().kind), GetParam().raw),
              GetParam().normalized);
}

// A phone number keeps a leading plus and its digits, and has no value if no digit is left. Email
// is trimmed and lower-cased.
INSTANTIATE_TEST_SUITE_P(
    Rows, ContactNormalisation,
    testing::Values(ContactRow{ContactKindValue::Phone, u"+49 12 / 34-56"_s, u"+49123456"_s},
                    ContactRow{ContactKindValue::Phone, u"012 34 56"_s, u"0123456"_s},
                    ContactRow{ContactKindValue::Phone, u"n/a"_s, std::nullopt},
                    ContactRow{ContactKindValue::Email, u"  Max.Muster@Example.DE \n"_s,
                               u"max.muster@example.de"_s},
                    ContactRow{ContactKindValue::Other, u"@maxi"_s, std::nullopt},
                    ContactRow{ContactKindValue::Phone, u" \n "_s, std::nullopt},
                    ContactRow{ContactKindValue::Email, u" \n "_s, std::nullopt}));

TEST(ContactNormalizer, UnrecognizedKindGivesNoValue)
{
    // The text has usable digits, so the absent result comes from the kind alone.
    EXPECT_EQ(ContactNormalizer::normalizedValue(ContactKind::fromRawValue(u"fax"_s), u"0123"_s),
              std::nullopt);
}
