/*
 * Checks how an applied tag turns into what a chip shows: symbol, name, archive mark, help text,
 * colour and the count of chips left out. The tags are built in memory by helper functions, so no
 * store is involved. Tables pair the input with the expected result, and one loop per table runs
 * the checks.
 */
#include "OrganisationTags.h"

#include "features/organisation/tags/TagChip.h"
#include "features/organisation/tags/TagChipText.h"
#include "features/organisation/tags/TagDisplayColor.h"
#include "features/shared/brand/SystemColor.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const auto chipImportant = TagImportance(TagImportanceValue::Important);
const auto chipHint = TagImportance(TagImportanceValue::Hint);

TEST(TagChipText, ChipShowsNameSymbolAndArchiveMark)
{
    AppliedTag archived = OrganisationTags::group(u"Stammkunde"_s);
    archived.definition.isArchived = true;
    // An unknown raw value is kept, so magenta here and badge below can still be named in the help
    // text.
    AppliedTag unknownKind = OrganisationTags::group(u"Abzeichen"_s, TagColor::fromRawValue(u"magenta"_s));
    unknownKind.definition.kind = TagKind::fromRawValue(u"badge"_s);
    struct Row
    {
        const char *name;
        AppliedTag tag;
        QString symbol;
        QString shown;
        bool archiveMark;
        QString help;
    };
    // The help text joins kind, name, colour, importance and archive state with commas, then adds
    // where an inherited tag comes from and, after a colon, its note. A blank name becomes Ohne
    // Namen. The phone flag shows its symbol alone, so its shown name is empty; bolt is not
    // offered, so that chip falls back to the flag symbol and shows its name.
    const Row rows[] = {
        {"blank name", OrganisationTags::group(u" \n "_s, std::nullopt), u"folder.fill"_s, u"Ohne Namen"_s,
         false, u"Gruppe, Ohne Namen"_s},
        {"archived", archived, u"folder.fill"_s, u"Stammkunde"_s, true, u"Gruppe, Stammkunde, Blau, archiviert"_s},
        {"icon only", OrganisationTags::flag(u"Telefon"_s, chipHint, TagColorValue::Green, u"phone.badge.waveform"_s),
         u"phone.badge.waveform"_s, {}, false, u"Flag, Telefon, Grün, Hinweis"_s},
        {"icon not offered", OrganisationTags::flag(u"Bissig"_s, std::nullopt, TagColorValue::Red, u"bolt"_s),
         u"flag"_s, u"Bissig"_s, false, u"Flag, Bissig, Rot"_s},
        {"unknown kind", unknownKind, u"questionmark.square.dashed"_s, u"Abzeichen"_s, false,
         u"Unbekannte Art (badge), Abzeichen, Unbekannte Farbe (magenta)"_s},
        {"client's flag with note",
         OrganisationTags::withNote(OrganisationTags::inherited(OrganisationTags::flag(u"Zahlt bar"_s, chipImportant),
                                                                TagScopeValue::Client),
                                    u"Nur <b>Scheine</b>"_s),
         u"flag"_s, u"Zahlt bar"_s, false,
         u"Flag, Zahlt bar, Orange, Wichtig – Hinweis vom Kunden: Nur <b>Scheine</b>"_s},
        {"pet's flag", OrganisationTags::inherited(OrganisationTags::flag(u"Angst"_s, chipHint), TagScopeValue::Pet),
         u"flag"_s, u"Angst"_s, false, u"Flag, Angst, Orange, Hinweis – Hinweis zum Tier"_s},
    };
    for (const Row &row : rows) {
        const TagChip chip(row.tag, false);
        EXPECT_EQ(chip.symbolName(), row.symbol) << row.name;
        EXPECT_EQ(chip.shownName(), row.shown) << row.name;
        EXPECT_EQ(chip.showsArchiveMark(), row.archiveMark) << row.name;
        EXPECT_EQ(chip.helpText(), row.help) << row.name;
        // An icon-only chip has no visible name, so the accessible name has to carry the full help
        // text.
        EXPECT_EQ(chip.accessibleName(), row.help) << row.name;
    }
}

TEST(TagChipText, StoredTextInToolTipsStaysPlain)
{
    // helpText returns the stored characters unchanged; escaping is left to the tool tip, where Qt
    // could take them for rich text.
    EXPECT_EQ(TagChipText::helpText(OrganisationTags::group(u"<i>A & B</i>"_s, std::nullopt)),
              u"Gruppe, <i>A & B</i>"_s);
    const TagChip chip(OrganisationTags::withNote(OrganisationTags::group(u"<i>A & B</i>"_s, std::nullopt),
                                                  u"Zeile 1\nZeile 2"_s),
                       true);
    // The tool tip is deliberately rich text, so the name must be escaped before the line break in
    // the note becomes a break tag; the other order would escape that tag too.
    EXPECT_EQ(chip.toolTip(), u"<qt>Gruppe, &lt;i&gt;A &amp; B&lt;/i&gt;: Zeile 1<br>Zeile 2</qt>"_s);
}

TEST(TagDisplayColor, StandardColoursElseGray)
{
    // An unknown key and a missing colour both end in gray, in light and dark mode alike.
    const std::pair<std::optional<TagColor>, SystemColor::Name> rows[] = {
        {TagColorValue::Red, SystemColor::Red},       {TagColorValue::Orange, SystemColor::Orange},
        {TagColorValue::Yellow, SystemColor::Yellow}, {TagColorValue::Green, SystemColor::Green},
        {TagColorValue::Teal, SystemColor::Teal},     {TagColorValue::Blue, SystemColor::Blue},
        {TagColorValue::Purple, SystemColor::Purple}, {TagColorValue::Gray, SystemColor::Gray},
        {TagColor::fromRawValue(u"magenta"_s), SystemColor::Gray},
        {std::nullopt, SystemColor::Gray},
    };
    for (const auto &[color, name] : rows) {
        for (const bool dark : {false, true})
            EXPECT_EQ(TagDisplayColor::of(color, dark), SystemColor::color(name, dark)) << name;
    }
}

TEST(TagChipText, OverflowCountsTheHiddenChips)
{
    // A negative visible count is taken as zero: 2 chips with -1 visible give 2 hidden, not 3.
    // Spare room gives 0 rather than a negative number, as for 0 chips with 6 visible.
    const std::tuple<qsizetype, int, qsizetype> rows[] = {
        {0, 6, 0}, {6, 6, 0}, {7, 6, 1}, {8, 6, 2}, {5, 3, 2}, {3, 0, 3}, {2, -1, 2},
    };
    for (const auto &[total, visible, hidden] : rows)
        EXPECT_EQ(TagChipText::hiddenCount(total, visible), hidden) << total << " " << visible;
    EXPECT_EQ(TagChipText::overflowTitle(2), u"+2"_s);
    EXPECT_EQ(TagChipText::overflowAccessibleName(2), u"2 weitere Markierungen"_s);
}

} // namespace
