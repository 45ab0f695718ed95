/*
 * Covers the rules around single tag definitions and the tags applied to cards: validating and
 * prefilling drafts, choosing symbols and spoken text, picking the colour and chips of a list row,
 * and deriving assignment ids. Small builders create definitions and applied tags with random ids,
 * and each test then changes just the fields it is about. Most cases are tables of input and
 * expected result, including raw values that no known case matches.
 */
#include "base/text/UuidText.h"
#include "domain/tags/CardTags.h"
#include "domain/tags/ListRowTags.h"
#include "domain/tags/TagAssignmentIdentity.h"
#include "domain/tags/TagDefinitionDraft.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TagDefinitionRecord tagModelDefinition(TagKind kind, const QString &name)
{
    TagDefinitionRecord record;
    record.id = QUuid::createUuid();
    record.kind = kind;
    record.name = name;
    return record;
}

// Links the assignment to the definition by id, as in real data, but leaves the assignment's owner
// at its default.
AppliedTag tagModelApplied(const TagDefinitionRecord &definition)
{
    AppliedTag tag;
    tag.assignment.id = QUuid::createUuid();
    tag.assignment.definitionID = definition.id;
    tag.definition = definition;
    return tag;
}

// The draft is valid apart from its name unless a test passes other scopes, so any reported issue
// comes from what the test changed.
TagDefinitionDraft draftNamed(const QString &name, QSet<TagScope> scopes = {TagScopeValue::Pet})
{
    TagDefinitionDraft draft(TagKind(TagKindValue::Group));
    draft.name = name;
    draft.scopes = std::move(scopes);
    return draft;
}

const QString noName = u"Bitte einen Namen eingeben."_s;
const QString tooLong = u"Der Name ist zu lang (höchstens 80 Zeichen)."_s;
const QString noScope = u"Bitte mindestens einen Bereich wählen (Kunde, Tier oder Besuch)."_s;

TEST(TagDefinitionDraft, Validation)
{
    // The limit is 80 characters after outer whitespace is removed: two spaces on each side of 80
    // letters pass, while " y" added to them makes 82 and fails.
    const QString eighty(80, u'x');
    QString accented;
    for (int i = 0; i < 80; ++i)
        accented += u"e\u0301"_s; // 80 user-perceived characters in 160 code units
    const std::pair<QString, QStringList> rows[] = {
        {u"  "_s, {noName}},
        {u"\n\t"_s, {noName}},
        {u"  "_s + eighty + u"  "_s, {}},
        {eighty + u" y"_s, {tooLong}},
        {accented, {}},
        {accented + u'e', {tooLong}},
    };
    // The name's length is printed on failure, since it tells the long rows apart better than the
    // text.
    for (const auto &[name, issues] : rows)
        EXPECT_EQ(draftNamed(name).issues(), issues) << name.size();

    // Runs of whitespace, line breaks included, become one space, and the ends are trimmed.
    EXPECT_EQ(TagDefinitionDraft::normalizedName(u" a   b\nc "_s), u"a b c"_s);
    // Issues are collected, not cut off at the first one, with the name before the scope.
    EXPECT_EQ(draftNamed(QString(), {}).issues(), (QStringList{noName, noScope}));

    // A scope text this program does not know does not satisfy the need for at least one scope.
    TagDefinitionDraft unknownOnly = draftNamed(u"Allergie"_s, {});
    unknownOnly.unknownScopes = {u"shop"_s};
    EXPECT_EQ(unknownOnly.issues(), QStringList{noScope});
}

TEST(TagDefinitionDraft, DefaultsByKind)
{
    using Row = std::tuple<TagKind, std::optional<TagColor>, std::optional<QString>,
                           std::optional<TagImportance>>;
    // Only flags start with an icon and an importance. An unknown kind gets the same defaults as a
    // group.
    const Row rows[] = {
        {TagKindValue::Flag, TagColorValue::Orange, u"flag"_s, TagImportanceValue::Important},
        {TagKindValue::Marker, TagColorValue::Green, std::nullopt, std::nullopt},
        {TagKindValue::Group, TagColorValue::Blue, std::nullopt, std::nullopt},
        {TagKind::fromRawValue(u"badge"_s), TagColorValue::Blue, std::nullopt, std::nullopt},
    };
    for (const auto &[kind, color, icon, importance] : rows) {
        const TagDefinitionDraft draft(kind);
        EXPECT_EQ(draft.color, color) << kind.rawValue().toStdString();
        EXPECT_EQ(draft.iconName, icon);
        EXPECT_EQ(draft.importance, importance);
        EXPECT_TRUE(draft.name.isEmpty());
        // A new draft applies to all three scopes until some are removed.
        EXPECT_EQ(draft.scopes, (QSet<TagScope>{TagScopeValue::Client, TagScopeValue::Pet,
                                                TagScopeValue::Visit}));
    }
}

TEST(TagDefinitionDraft, FromRecordCarriesUnknownScopes)
{
    TagDefinitionRecord record = tagModelDefinition(TagKindValue::Flag, u"Allergie"_s);
    // " visit" with its leading space is not the known scope. Unknown texts keep their order,
    // spacing and repeats, so the draft can carry them along unchanged.
    record.scopeRaw = {u"shop"_s, u"pet"_s, u" visit"_s, u"shop"_s};
    const TagDefinitionDraft draft(record);
    EXPECT_EQ(draft.scopes, QSet<TagScope>{TagScopeValue::Pet});
    EXPECT_EQ(draft.unknownScopes, (QStringList{u"shop"_s, u" visit"_s, u"shop"_s}));
    EXPECT_EQ(draft.name, record.name);
    EXPECT_EQ(draft, TagDefinitionDraft(record));
}

TEST(TagDefinitionRecord, IconOnlyFlags)
{
    // A flag needs no visible name when the name says the same as its icon's label. Without an
    // icon the label of "flag" counts, so "Flagge" matches, and a trailing space does not matter.
    // Other kinds are never icon-only here, and "Flagge" beside a star has to be written out.
    const std::tuple<TagKind, QString, std::optional<QString>, bool> rows[] = {
        {TagKindValue::Flag, u"Flagge"_s, std::nullopt, true},
        {TagKindValue::Group, u"Flagge"_s, std::nullopt, false},
        {TagKindValue::Flag, u"Warnung"_s, u"exclamationmark.triangle"_s, true},
        {TagKindValue::Flag, u"Flagge "_s, std::nullopt, true},
        {TagKindValue::Flag, u"Flagge"_s, u"star"_s, false},
    };
    for (const auto &[kind, name, icon, iconOnly] : rows) {
        TagDefinitionRecord record = tagModelDefinition(kind, name);
        record.iconName = icon;
        EXPECT_EQ(record.isIconOnly(), iconOnly) << name.toStdString();
    }
}

TEST(TagDefinitionRecord, SymbolByKindAndKnownIcon)
{
    // Only flags use their stored icon, and only one from the known list: "bolt" falls back to
    // "flag". For the unknown kind even the known icon "scissors" is ignored.
    const std::tuple<TagKind, std::optional<QString>, QString> rows[] = {
        {TagKindValue::Group, std::nullopt, u"folder.fill"_s},
        {TagKindValue::Marker, std::nullopt, u"circle.fill"_s},
        {TagKindValue::Flag, std::nullopt, u"flag"_s},
        {TagKindValue::Flag, u"scissors"_s, u"scissors"_s},
        {TagKindValue::Flag, u"bolt"_s, u"flag"_s},
        {TagKind::fromRawValue(u"badge"_s), u"scissors"_s, u"questionmark.square.dashed"_s},
    };
    for (const auto &[kind, icon, symbol] : rows) {
        TagDefinitionRecord record = tagModelDefinition(kind, u"x"_s);
        record.iconName = icon;
        EXPECT_EQ(record.symbolName(), symbol);
    }
}

TEST(TagDefinitionRecord, AccessibilityText)
{
    TagDefinitionRecord flag = tagModelDefinition(TagKindValue::Flag, u"Allergie"_s);
    flag.isArchived = true;
    flag.importance = TagImportance(TagImportanceValue::Important);
    flag.color = TagColor(TagColorValue::Red);
    // The parts are spoken in a fixed order: kind, name, colour, importance, archived. Parts that
    // are not set are left out.
    EXPECT_EQ(flag.accessibilityText(), u"Flag, Allergie, Rot, Wichtig, archiviert"_s);

    flag.isArchived = false;
    flag.importance = TagImportance::fromRawValue(u"urgent"_s);
    EXPECT_EQ(flag.accessibilityText(), u"Flag, Allergie, Rot, Unbekannt (urgent)"_s);

    // A blank name is spoken as "Ohne Namen", and no colour is spoken because none was set.
    TagDefinitionRecord group = tagModelDefinition(TagKindValue::Group, u"   "_s);
    group.importance = TagImportance(TagImportanceValue::Hint); // only flags speak it
    EXPECT_EQ(group.accessibilityText(), u"Gruppe, Ohne Namen"_s);
}

TEST(CardTags, ImportantFlagsOwnFirst)
{
    auto flag = [](const QString &name, TagImportanceValue importance) {
        TagDefinitionRecord record = tagModelDefinition(TagKindValue::Flag, name);
        record.importance = TagImportance(importance);
        return tagModelApplied(record);
    };
    CardTags tags;
    const AppliedTag inherited = flag(u"Beißt"_s, TagImportanceValue::Important);
    const AppliedTag own = flag(u"Allergie"_s, TagImportanceValue::Important);
    tags.inheritedFlags = {inherited};
    // The hint is filtered out, and the card's own important flag goes before the inherited one.
    tags.flags = {flag(u"Info"_s, TagImportanceValue::Hint), own};
    EXPECT_EQ(tags.importantFlags(), (QList<AppliedTag>{own, inherited}));
}

TEST(ListRowTags, FirstMarkerDecides)
{
    TagDefinitionRecord plain = tagModelDefinition(TagKindValue::Marker, u"a"_s);
    TagDefinitionRecord red = tagModelDefinition(TagKindValue::Marker, u"b"_s);
    red.color = TagColor(TagColorValue::Red);
    const AppliedTag group = tagModelApplied(tagModelDefinition(TagKindValue::Group, u"g"_s));
    // The group is skipped, then the first marker settles the colour.
    EXPECT_EQ(ListRowTags::color({group, tagModelApplied(red), tagModelApplied(plain)}), red.color);
    // A first marker without a colour gives no colour. The search does not go on to the red one
    // behind it.
    EXPECT_EQ(ListRowTags::color({tagModelApplied(plain), tagModelApplied(red)}), std::nullopt);
    EXPECT_EQ(ListRowTags::color({group}), std::nullopt);
}

TEST(ListRowTags, ChipsByImportanceThenDefinitionOrderWithoutMarkers)
{
    const auto named = [](TagKind kind, const QString &name, qint64 sortIndex = 0) {
        TagDefinitionRecord definition = tagModelDefinition(kind, name);
        definition.sortIndex = sortIndex;
        return tagModelApplied(definition);
    };
    // The high sort index is there to show that importance outranks it: this flag still comes
    // first in the "kinds" row.
    AppliedTag important = named(TagKindValue::Flag, u"Beißt"_s, 5);
    important.definition.importance = TagImportance(TagImportanceValue::Important);
    AppliedTag hint = named(TagKindValue::Flag, u"Allergie"_s);
    hint.definition.importance = TagImportance(TagImportanceValue::Hint);
    const AppliedTag plainFlag = named(TagKindValue::Flag, u"zahlt bar"_s);
    const AppliedTag groupB = named(TagKindValue::Group, u"Stammkunde"_s, 1);
    const AppliedTag groupA = named(TagKindValue::Group, u"Welpe"_s, 0);
    // Its name "A" and sort index 0 would put it first, so landing last can only be due to its
    // kind.
    const AppliedTag unknown = named(TagKind::fromRawValue(u"sticker"_s), u"A"_s);
    const AppliedTag marker = named(TagKindValue::Marker, u"Rot"_s);

    struct Row
    {
        const char *label;
        QList<AppliedTag> tags;
        QList<AppliedTag> chips;
    };
    const Row rows[] = {
        {"kinds", {marker, groupB, hint, important}, {important, hint, groupB}},
        {"unknown kind last", {unknown, groupA, plainFlag}, {plainFlag, groupA, unknown}},
        // Same rank: sort index before name, name in German order ignoring case.
        {"definition order", {groupB, plainFlag, groupA, hint}, {hint, plainFlag, groupA, groupB}},
        {"markers only", {marker}, {}},
        {"none", {}, {}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ListRowTags::ordered(row.tags), row.chips) << row.label;
}

TEST(TagAssignmentIdentity, DerivesTheSharedAssignmentId)
{
    // These ids hold digits only, so they cannot reveal a wrong letter case in the hashed text.
    // The lower-case ids further down do that.
    const QUuid definitionID(u"00000000-0000-0000-0000-000000000001"_s);
    const QUuid card(u"00000000-0000-0000-0000-000000000002"_s);
    EXPECT_EQ(TagAssignmentIdentity::id(definitionID, SectionOwner::client(card)),
              QUuid(u"7FA7607E-D40E-5BA8-BF75-90FB7D7D19E5"_s));
    // The hashed name is the definition id, the owner's type and the card id, joined by "|". Any
    // change to this format changes the id of every assignment.
    EXPECT_EQ(TagAssignmentIdentity::id(definitionID, SectionOwner::client(card)),
              TagAssignmentIdentity::uuidV5(TagAssignmentIdentity::namespaceUuid(),
                                            u"00000000-0000-0000-0000-000000000001|client|"
                                            u"00000000-0000-0000-0000-000000000002"_s));

    // Both ids enter the hash in upper case however they were written, as the expected text shows.
    const QUuid lower(u"abcdef01-2345-6789-abcd-ef0123456789"_s);
    const QUuid id = TagAssignmentIdentity::id(lower, SectionOwner::pet(lower));
    EXPECT_EQ(id, TagAssignmentIdentity::uuidV5(TagAssignmentIdentity::namespaceUuid(),
                                                u"ABCDEF01-2345-6789-ABCD-EF0123456789|pet|"
                                                u"ABCDEF01-2345-6789-ABCD-EF0123456789"_s));
    EXPECT_NE(id, TagAssignmentIdentity::id(lower, SectionOwner::visit(lower)));
    const QString text = uuidUpperText(id);
    // In the 36-character form position 14 holds the version digit and position 19 the variant
    // digit, which is 8, 9, A or B.
    EXPECT_EQ(text.at(14), u'5');
    EXPECT_TRUE(QStringView(u"89AB").contains(text.at(19)));
}

} // namespace
