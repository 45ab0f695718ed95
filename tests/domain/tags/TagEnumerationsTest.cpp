/*
 * Fixes the stored texts, German labels, orders and fixed ids of the small value types that
 * describe tags. Raw text goes in through fromRawValue or decode, and what is not recognised is
 * kept and shown instead of being dropped. Colours also have a subset with fixed definition ids,
 * which is checked in both directions.
 */
#include "domain/tags/StandardColor.h"
#include "domain/tags/TagIcon.h"
#include "domain/tags/TagImportance.h"
#include "domain/tags/TagKind.h"
#include "domain/tags/TagScope.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TagKind, ReadsExactTextsAndLabelsUnknownOnes)
{
    // Matching is case-sensitive: "Group" is not "group", so it gets the unknown label, yet
    // rawValue still returns it unchanged.
    const std::pair<QString, QString> rows[] = {
        {u"group"_s, u"Gruppe"_s},
        {u"flag"_s, u"Flag"_s},
        {u"marker"_s, u"Farbmarkierung"_s},
        {u"Group"_s, u"Unbekannte Art (Group)"_s},
    };
    for (const auto &[text, label] : rows) {
        const TagKind kind = TagKind::fromRawValue(text);
        EXPECT_EQ(kind.germanLabel(), label);
        EXPECT_EQ(kind.rawValue(), text);
    }
    // Marker is a known kind but is not among the managed ones.
    EXPECT_EQ(TagKind::managedCases(), (QList<TagKind>{TagKindValue::Group, TagKindValue::Flag}));
}

TEST(TagColor, LabelsAndPalettes)
{
    const char16_t *labels[] = {u"Rot",  u"Orange", u"Gelb",    u"Grün",
                                u"Türkis", u"Blau", u"Violett", u"Grau"};
    const auto palette = TagColor::palette();
    // This must stop the test on a mismatch, because the loop below uses palette positions to
    // index the eight labels.
    ASSERT_EQ(palette.size(), 8);
    for (qsizetype i = 0; i < palette.size(); ++i)
        EXPECT_EQ(palette[i].germanLabel(), QString::fromUtf16(labels[i]));
    EXPECT_EQ(TagColor::fromRawValue(u"pink"_s).germanLabel(), u"Unbekannte Farbe (pink)"_s);
    // Teal is the one colour of the full palette without a standard counterpart, which leaves 7 of
    // 8.
    EXPECT_FALSE(StandardColor::palette().contains(TagColor(TagColorValue::Teal)));
    EXPECT_EQ(StandardColor::palette().size(), 7);
}

TEST(TagScope, FilterLabels)
{
    // Labels stand in the order of allCases: client, pet, visit. A kind that is not recognised
    // falls back to the bare scope name.
    const std::pair<TagKind, QStringList> rows[] = {
        {TagKindValue::Group, {u"Kundengruppe"_s, u"Tiergruppe"_s, u"Besuchsgruppe"_s}},
        {TagKindValue::Flag, {u"Kundenhinweis"_s, u"Tierhinweis"_s, u"Besuchshinweis"_s}},
        {TagKindValue::Marker, {u"Kundenfarbe"_s, u"Tierfarbe"_s, u"Besuchsfarbe"_s}},
        {TagKind::fromRawValue(u"x"_s), {u"Kunde"_s, u"Tier"_s, u"Besuch"_s}},
    };
    for (const auto &[kind, labels] : rows) {
        for (qsizetype i = 0; i < 3; ++i)
            EXPECT_EQ(TagScope::allCases().at(i).filterLabel(kind), labels.at(i));
    }
}

TEST(TagScope, DecodeAndCanonicalOrder)
{
    // Empty pieces between or after commas vanish, but spaces are not trimmed. " pet" therefore
    // survives as text and is then no known scope.
    EXPECT_EQ(TagScope::decode(u"client,,pet,"_s), (QStringList{u"client"_s, u"pet"_s}));
    EXPECT_EQ(TagScope::decode(QString()), QStringList());
    const QStringList spaced = TagScope::decode(u"client, pet"_s);
    EXPECT_EQ(spaced, (QStringList{u"client"_s, u" pet"_s}));
    EXPECT_EQ(TagScope::fromRawValue(spaced.at(1)), std::nullopt);

    // Known scopes come first in their fixed order, duplicates collapse, and unknown texts follow
    // sorted by character code, so "B" (66) precedes "b" (98).
    EXPECT_EQ(TagScope::canonical({u"visit"_s, u"zeta"_s, u"client"_s, u"alpha"_s, u"visit"_s}),
              (QStringList{u"client"_s, u"visit"_s, u"alpha"_s, u"zeta"_s}));
    EXPECT_EQ(TagScope::canonical({u"b"_s, u"B"_s, u"pet"_s}),
              (QStringList{u"pet"_s, u"B"_s, u"b"_s}));
}

TEST(TagIcon, LabelsAndUnlistedSymbols)
{
    EXPECT_EQ(TagIcon::choices().size(), 14);
    EXPECT_EQ(TagIcon::choices().first(), u"flag"_s);
    EXPECT_EQ(TagIcon::choices().last(), u"clock"_s);
    EXPECT_EQ(TagIcon::label(u"cross.case"_s), u"Gesundheit"_s);
    EXPECT_EQ(TagIcon::label(u"exclamationmark.triangle"_s), u"Warnung"_s);
    // A symbol outside the list is its own label.
    EXPECT_EQ(TagIcon::label(u"bolt"_s), u"bolt"_s);
}

TEST(StandardColor, SharedDefinitionIds)
{
    const QUuid red(u"DA001E4E-0DB9-5286-86D5-84D48EECBDC8"_s);
    EXPECT_EQ(StandardColor::definitionID(TagColorValue::Red), red);
    EXPECT_EQ(StandardColor::color(red), TagColor(TagColorValue::Red));
    // definitionID also computes an id for Teal, but the way back only finds colours of the
    // standard palette, so the result is empty, as for a random id.
    EXPECT_EQ(StandardColor::color(StandardColor::definitionID(TagColorValue::Teal)), std::nullopt);
    EXPECT_EQ(StandardColor::color(QUuid::createUuid()), std::nullopt);
    for (const TagColor &color : StandardColor::palette())
        EXPECT_EQ(StandardColor::color(StandardColor::definitionID(color)), color);
}

} // namespace
