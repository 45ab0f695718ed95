/*
 * Checks how column names map to fields and how LegacyValues lists, compares and keys its content.
 * Names and values are compared by canonical Unicode equivalence, so composed and decomposed
 * umlauts count as the same. Whether an absent column equals an empty one depends on the method,
 * and several checks fix that difference in place.
 */
#include "domain/legacy/CSVMatch.h"
#include "domain/legacy/LegacyValues.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

LegacyValues valuesOf(const QMap<QString, QString> &map)
{
    return LegacyValues(map);
}

} // namespace

TEST(LegacyField, ColumnNamesMatchExactlyButCanonically)
{
    EXPECT_EQ(LegacyFields::fromName(u"Tel"_s), LegacyField::Phone);
    EXPECT_EQ(LegacyFields::fromName(u"tel"_s), std::nullopt);
    EXPECT_EQ(LegacyFields::fromName(u" Tel"_s), std::nullopt);
    EXPECT_EQ(LegacyFields::fromName(u"T\u00e4tigkeit"_s), LegacyField::Service);
    // Here the umlaut is an a followed by U+0308, which looks the same as above but has other code
    // units.
    EXPECT_EQ(LegacyFields::fromName(u"Ta\u0308tigkeit"_s), LegacyField::Service);
    EXPECT_EQ(LegacyFields::name(LegacyField::Service), u"T\u00e4tigkeit"_s);
    EXPECT_EQ(LegacyFields::all().size(), 14);
    EXPECT_EQ(LegacyFields::required().size(), 13);
    EXPECT_FALSE(LegacyFields::required().contains(LegacyField::SourceStatus));
}

TEST(LegacyValues, CompletelyEmptyIgnoresBlanksButNotDigits)
{
    EXPECT_TRUE(LegacyValues().isCompletelyEmpty());
    EXPECT_TRUE(valuesOf({{u"Notizen"_s, u"  \n "_s}}).isCompletelyEmpty());
    // The test looks at characters, not at amounts, so 0 counts as content.
    EXPECT_FALSE(valuesOf({{u"Tip"_s, u"0"_s}}).isCompletelyEmpty());
}

TEST(LegacyValues, BuiltFromFieldsListsEveryFieldThenTheRest)
{
    const auto values = LegacyValues::fromFields({}, {LegacyField::Owner, LegacyField::Phone});
    EXPECT_EQ(values.fields(), (QList<LegacyField>{LegacyField::Owner, LegacyField::Phone}));
    EXPECT_EQ(values.value(LegacyField::Owner), u""_s);
    // The key joins name=value pairs with U+001F, and an empty value keeps its place.
    EXPECT_EQ(values.matchKey(), u"Besitzer=\u001FTel="_s);

    // Notes is not in the field list, yet its value is kept and follows the listed fields.
    const auto more = LegacyValues::fromFields(
        {{LegacyField::Notes, u"n"_s}, {LegacyField::Owner, u"o"_s}}, {LegacyField::Owner});
    EXPECT_EQ(more.fields(), (QList<LegacyField>{LegacyField::Owner, LegacyField::Notes}));
    EXPECT_EQ(more[LegacyField::Notes], u"n"_s);
    EXPECT_EQ(more[LegacyField::Name], std::nullopt);
}

TEST(LegacyValues, DifferingFieldsCountAbsentAsEmpty)
{
    const auto emptyPhone = valuesOf({{u"Tel"_s, u""_s}});
    EXPECT_TRUE(emptyPhone.differingFields(LegacyValues()).isEmpty());
    EXPECT_EQ(valuesOf({{u"Tel"_s, u"1"_s}}).differingFields(LegacyValues()),
              QList<LegacyField>{LegacyField::Phone});
    const auto a = valuesOf({{u"Datum"_s, u"x"_s}, {u"Tel"_s, u"1"_s}, {u"Name"_s, u"N"_s}});
    const auto b = valuesOf({{u"Datum"_s, u"y"_s}, {u"Tel"_s, u"2"_s}, {u"Name"_s, u"N"_s}});
    // The result is in column order, Phone before Date, and not in the order of the map keys,
    // where Datum comes before Tel.
    EXPECT_EQ(a.differingFields(b), (QList<LegacyField>{LegacyField::Phone, LegacyField::Date}));
}

TEST(LegacyValues, EqualityAndMatchKeyTreatCanonicalSpellingsAlike)
{
    const auto composed = valuesOf({{u"Besitzer"_s, u"M\u00fcller"_s}});
    const auto decomposed = valuesOf({{u"Besitzer"_s, u"Mu\u0308ller"_s}});
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(composed.matchKey(), decomposed.matchKey());
    EXPECT_FALSE(composed == valuesOf({{u"Besitzer"_s, u"Muller"_s}}));
    // Equality is stricter than differingFields, for which an empty Tel and an absent one do not
    // differ.
    EXPECT_FALSE(valuesOf({{u"Tel"_s, u""_s}}) == LegacyValues());
}

TEST(CSVMatch, ApproximateWithoutDifferencesIsNotExact)
{
    // The kind is part of equality, so an empty list of differences does not turn approximate into
    // exact.
    EXPECT_FALSE(CSVMatch::approximate({}) == CSVMatch::exact());
    EXPECT_EQ(CSVMatch::approximate({}).kind(), CSVMatch::Kind::Approximate);
    EXPECT_FALSE(CSVMatch::none() == CSVMatch::exact());
}
