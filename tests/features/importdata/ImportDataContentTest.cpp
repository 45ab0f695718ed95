/*
 * Pins the exact rows, order, styles and German wording that ImportDataContent builds from import
 * record snapshots for a client, a pet, a single visit and the list of original values. Each test
 * assembles its records in memory, adjusts single fields, and mostly compares whole row lists, so
 * an extra, missing or reordered row fails as surely as a changed text. The records differ in
 * small ways on purpose: padding, duplicates, empty cells and absent interpretations each steer
 * one rule.
 */
#include "ImportDataFixtures.h"

#include "features/importdata/ImportDataContent.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Row = ImportDataContent::Row;
using Style = ImportDataContent::Row::Style;
using Cells = QMap<QString, QString>;

// Owner and day default to empty optionals, so a test names only the columns its rule depends on.
// The day is passed in ISO form, and the rows show it as 05.03.2023.
ImportSourceRecordSnapshot importRecord(const Cells &page, const std::optional<QString> &owner = {},
                                        const std::optional<QString> &day = {})
{
    return ImportDataFixtures::record(page, owner, day);
}

TEST(ImportDataContent, ClientListsSpellingsAndPhonesOnceInRecordOrder)
{
    // The padding around this phone matters: once trimmed it equals the first record's number, so
    // both yield one entry.
    ImportSourceRecordSnapshot swapped = importRecord({{u"Tel"_s, u" 0171 555 "_s}}, u"Meyer"_s);
    swapped.interpretation->ownerPhoneSwapped = true;
    // A record without an interpretation has no owner spelling to offer, but it still counts as an
    // entry and its phone is still listed.
    ImportSourceRecordSnapshot uninterpreted = importRecord({{u"Tel"_s, u"0221 9"_s}});
    uninterpreted.interpretation.reset();
    const QList<ImportSourceRecordSnapshot> records{
        importRecord({{u"Tel"_s, u"0171 555"_s}}, u"Meier"_s), swapped,
        importRecord({{u"Tel"_s, u""_s}}, u"Meier"_s), uninterpreted};

    const ImportDataContent::Section section = ImportDataContent::clientContent(records);
    EXPECT_EQ(section.header, u"Importdaten"_s);
    EXPECT_EQ(section.footer, QString());
    // Four records give a count of 4, yet the second "Meier" and the empty phone add nothing,
    // leaving two spellings and two numbers in order of first appearance.
    EXPECT_EQ(section.rows,
              (QList<Row>{
                  {u"Einträge in der Quelle"_s, {u"4"_s}},
                  {u"Schreibweisen"_s, {u"Meier"_s, u"Meyer"_s}, Style::Plain, true},
                  {u"„Tel“ laut Quelle"_s, {u"0171 555"_s, u"0221 9"_s}, Style::Plain, true},
                  {{},
                   {u"In mindestens einem Eintrag waren Besitzer und Telefon vertauscht; sie "
                    u"wurden nach Entscheidung getauscht."_s},
                   Style::Note},
              }));

    // Without names, phones or a swap only the count is left.
    EXPECT_EQ(ImportDataContent::clientContent({importRecord({{u"Tel"_s, u" "_s}})}).rows,
              (QList<Row>{{u"Einträge in der Quelle"_s, {u"1"_s}}}));
}

TEST(ImportDataContent, PetKeepsEveryDatedAgeAndListsBreedsAndSexesOnce)
{
    // The first two records share age and day but differ in the breed's trailing space and in the
    // sex; the third has neither age nor day.
    const QList<ImportSourceRecordSnapshot> records{
        importRecord({{u"Alter"_s, u"3 Jahre"_s}, {u"Rasse"_s, u"Pudel "_s}, {u"Geschlecht"_s, u"Rüde"_s}},
                     {}, u"2023-03-05"_s),
        importRecord({{u"Alter"_s, u"3 Jahre"_s}, {u"Rasse"_s, u"Pudel"_s}, {u"Geschlecht"_s, u"m"_s}},
                     {}, u"2023-03-05"_s),
        importRecord({{u"Rasse"_s, u"Zwergpudel"_s}, {u"Geschlecht"_s, u"Rüde"_s}}),
    };

    const ImportDataContent::Section section = ImportDataContent::petContent(records);
    // Equal ages on the same day stay as two values, while "Pudel " and "Pudel" collapse into one.
    // Breeds remain separate values, whereas the sexes are joined into the single text "Rüde, m".
    EXPECT_EQ(section.rows,
              (QList<Row>{
                  {u"Einträge in der Quelle"_s, {u"3"_s}},
                  {u"Alter laut Quelle"_s, {u"3 Jahre (05.03.2023)"_s, u"3 Jahre (05.03.2023)"_s}},
                  {u"Rasse laut Quelle"_s, {u"Pudel"_s, u"Zwergpudel"_s}, Style::Plain, true},
                  {u"Geschlecht laut Quelle"_s, {u"Rüde, m"_s}},
              }));
    EXPECT_EQ(section.footer,
              u"Das Alter gilt jeweils am angegebenen Besuchstag; ein Geburtsdatum wurde nicht "
              u"berechnet. Die Art steht in keinem Eintrag; sie kommt aus der Entscheidung zur "
              u"Quelle (z. B. „nur Hunde“)."_s);
    EXPECT_EQ(ImportDataContent::petContent({importRecord({})}).rows.size(), 1);
}

TEST(ImportDataContent, VisitShowsSourceReadingAndLaterChange)
{
    const ImportSourceRecordSnapshot record = ImportDataFixtures::belloVisits().at(0);
    const QString pageID = record.pageID;
    EXPECT_EQ(ImportDataContent::visitContent(record).rows,
              (QList<Row>{
                  {u"Quelle"_s, {u"Notion-Export „Kundenkartei“"_s}},
                  {u"Seiten-ID"_s, {pageID}, Style::Monospace, true},
                  {u"Status (Quelle)"_s, {u"—"_s}},
                  {u"Alter beim Besuch"_s, {u"3 Jahre (05.03.2023)"_s}},
                  {u"Gewicht laut Quelle"_s, {u"8 kg"_s}},
                  {{}, {u"Zahlungsart aus „bar“ gelesen."_s}, Style::Note},
              }));

    // No title, no status column, no interpretation; a change outside the columns.
    ImportSourceRecordSnapshot bare = importRecord({{u"Name"_s, u"Bello"_s}});
    bare.interpretation.reset();
    // The pending originals equal the current ones, so no column differs and the warning has to
    // fall back to "Seiteninhalt".
    bare.pendingChange = PendingSourceChange{u"beef"_s, bare.originals};
    EXPECT_EQ(ImportDataContent::visitContent(bare).rows,
              (QList<Row>{
                  {u"Quelle"_s, {u"Notion-Export „–“"_s}},
                  {u"Seiten-ID"_s, {bare.pageID}, Style::Monospace, true},
                  {{},
                   {u"Die Quelle wurde in einem späteren Export geändert (Seiteninhalt). Die Werte "
                    u"dieses Besuchs wurden nicht verändert."_s},
                   Style::Warning},
              }));
    EXPECT_EQ(ImportDataContent::originalValues(bare).rows.size(), 2);
}

TEST(ImportDataContent, OriginalValuesAddDifferingCsvAndNewExportTexts)
{
    ImportSourceRecordSnapshot record = importRecord(
        {{u"Besitzer"_s, u"Anna"_s}, {u"Tel"_s, u"0171"_s}, {u"Betrag"_s, u"45 €"_s}, {u"Status"_s, u""_s}});
    record.contentHash = u"abc"_s;
    // The CSV side repeats the owner, changes the amount and lacks the phone. That gives no row
    // for Besitzer, "45" for Betrag and a dash for Tel; Status is empty on the page and absent
    // here, so it gets no CSV row.
    record.originals.csv = LegacyValues({{u"Besitzer"_s, u"Anna"_s}, {u"Betrag"_s, u"45"_s}});
    record.originals.bodyText = u"Fell verfilzt"_s;
    // Copied only after the CSV and body text are set, so the three edits below are the only
    // candidates for a new export row. Just the amount yields one: the empty note matches a
    // missing one, and the owner is unchanged.
    SourceOriginals later = record.originals;
    later.html.set(LegacyField::Amount, u"50 €"_s);
    later.html.set(LegacyField::Notes, u""_s);
    later.html.set(LegacyField::Owner, u"Anna"_s);
    record.pendingChange = PendingSourceChange{u"beef"_s, later};

    const ImportDataContent::Disclosure disclosure = ImportDataContent::originalValues(record);
    // The 4 counts the page columns, including the empty Status, but not the CSV, body, new export
    // or checksum rows.
    EXPECT_EQ(disclosure.title, u"Originalwerte (4 Felder)"_s);
    EXPECT_EQ(disclosure.rows,
              (QList<Row>{
                  {u"Besitzer"_s, {u"Anna"_s}, Style::Plain, true},
                  {u"Tel"_s, {u"0171"_s}, Style::Plain, true},
                  {u"Tel (CSV)"_s, {u"—"_s}, Style::Highlighted, true},
                  {u"Betrag"_s, {u"45 €"_s}, Style::Plain, true},
                  {u"Betrag (CSV)"_s, {u"45"_s}, Style::Highlighted, true},
                  {u"Status (Quelle)"_s, {u"—"_s}, Style::Plain, true},
                  {u"Seiteninhalt"_s, {u"Fell verfilzt"_s}, Style::Plain, true},
                  {u"Betrag (neuer Export)"_s, {u"50 €"_s}, Style::Highlighted, true},
                  {u"Inhalts-Prüfsumme"_s, {u"abc…"_s}, Style::Monospace},
              }));
    // A long checksum is cut to its first 16 characters before the ellipsis; "abc" above shows
    // that a short one gets the ellipsis too.
    EXPECT_EQ(ImportDataContent::originalValues(ImportDataFixtures::belloVisits().at(0)).rows.last(),
              (Row{u"Inhalts-Prüfsumme"_s, {u"9f86d081884c7d65…"_s}, Style::Monospace}));
}

} // namespace
