/*
 * Checks the texts that the import page shows around a plan: the summary rows built from the
 * plan's counters, the row of one dispute, and the review list of stored records and runs. The
 * tests fill plain values, call the function that turns them into content and compare labels,
 * values, styles and order exactly. Changing a German text, a separator or the place of a row
 * therefore breaks a test here.
 */
#include "ImportPlanFixtures.h"
#include "features/importdata/ImportDataFixtures.h"

#include "domain/calendar/TimestampFormatting.h"
#include "domain/legacy/ImportReviewList.h"
#include "features/import/DisputeRowContent.h"
#include "features/import/ImportReviewContent.h"
#include "features/import/ImportSummaryContent.h"
#include "support/ModelStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Row = ImportDataContent::Row;
using Style = ImportDataContent::Row::Style;
using Line = ImportReviewContent::Line;
using LineKind = ImportReviewContent::Line::Kind;

/** The value of the row with the label, or none when the section has no such row. */
std::optional<QString> importSummaryValue(const ImportPlan &plan, const QString &label)
{
    // Takes the first row with the label and joins its values with line breaks. Note and warning
    // rows have an empty label, so a search for a named row passes them by.
    for (const Row &row : ImportSummaryContent::section(plan).rows) {
        if (row.label == label)
            return row.values.join(u'\n');
    }
    return std::nullopt;
}

TEST(ImportSummaryContent, RowsFollowTheCountersInTheirOrder)
{
    ImportPlan plan = ImportPlanFixtures::small();
    ImportSummary &s = plan.summary;
    // small() brings counters of its own, such as reusedClients = 1, which would add a part to the
    // Kunden row. After the reset, a counter not set below is 0: the source row still says + 0
    // leere Seiten, while the row Bereits importiert is left out.
    s = {};
    s.recordsInSource = 12;
    s.csvExact = 10;
    s.csvApproximate = 1;
    s.csvUnmatched = 2;
    s.toImport = 9;
    s.toDefer = 3;
    s.newClients = 3;
    s.confidentOwnerGroups = 2;
    s.newPets = 4;
    s.newContacts = 5;
    s.amountsExact = 7;
    s.amountsUnknown = 2;
    s.paymentCash = 4;
    s.paymentCard = 3;
    s.paymentPayPal = 1;
    s.paymentUnknown = 1;
    s.tipsExact = 2;
    s.tipsUnknown = 7;
    s.durationsExact = 6;
    s.durationsNotExact = 3;
    s.speciesSet = 4;
    s.statusCompleted = 8;
    s.statusCancelled = 1;
    s.statusNeedsReview = 0;
    s.remarks = 2;
    // known belongs to a client of the plan and is shown under that client's name. The client id
    // of stored is not in the plan, which reads as vorhandener Kunde.
    PlannedSection known{QUuid::createUuid(), plan.clients[0].id, u"Bemerkungen"_s, u"beißt <b>&</b>"_s, {}};
    PlannedSection stored{QUuid::createUuid(), QUuid::createUuid(), u"Bemerkungen"_s, u"ängstlich"_s, {}};
    plan.sections = {known, stored};
    plan.contradictions = {u"Widerspruch A"_s};
    plan.warnings = {u"Warnung B"_s, u"Warnung C"_s};

    const ImportDataContent::Section section = ImportSummaryContent::section(plan);
    EXPECT_EQ(section.header, u"Vorschau"_s);
    EXPECT_EQ(section.footer,
              u"Der Status ist ein Vorschlag des Imports – die alte Tabelle hat kein Statusfeld. "
              u"Unklare Werte bleiben unbekannt; der Originaltext ist in jedem Besuch unter "
              u"„Importdaten“ sichtbar."_s);
    // The contradiction stands after the remarks and before the status, the warnings after the
    // status at the end. Section texts become notes right below the counter of the remarks.
    EXPECT_EQ(section.rows,
              (QList<Row>{
                  {u"Datensätze in der Quelle"_s, {u"12 (+ 0 leere Seiten)"_s}},
                  {u"CSV zugeordnet"_s, {u"10 gleich, 1 mit Abweichung, 2 ohne Seite"_s}},
                  {u"Zu importieren"_s, {u"9 Besuche"_s}},
                  {u"Zurückgestellt"_s, {u"3"_s}},
                  {u"Kunden"_s, {u"3 neu · 2 eindeutig"_s}},
                  {u"Tiere"_s, {u"4 neu"_s}},
                  {u"Kontakte"_s, {u"5 neu"_s}},
                  {u"Beträge"_s, {u"7 erkannt, 2 unbekannt"_s}},
                  {u"Zahlungsart"_s, {u"Bar 4 · Karte 3 · PayPal 1 · offen 1"_s}},
                  {u"Trinkgeld"_s, {u"2 erkannt, 7 unbekannt/leer"_s}},
                  {u"Dauer"_s, {u"6 genau, 3 nur als Text"_s}},
                  {u"Tierart"_s, {u"4 neue Tiere gesetzt"_s}},
                  {u"Bemerkungen"_s, {u"2 neue Blöcke „Bemerkungen“"_s}},
                  {{}, {u"Anna Meier: „beißt <b>&</b>“"_s}, Style::Note},
                  {{}, {u"vorhandener Kunde: „ängstlich“"_s}, Style::Note},
                  {{}, {u"Widerspruch A"_s}, Style::Warning},
                  {u"Status (Vorschlag)"_s, {u"Abgeschlossen 8 · Abgesagt 1 · Noch zu ergänzen 0"_s}},
                  {{}, {u"Warnung B"_s}, Style::Warning},
                  {{}, {u"Warnung C"_s}, Style::Warning},
              }));
}

TEST(ImportSummaryContent, OptionalRowsAndPieces)
{
    struct Case
    {
        const char *name;
        std::function<void(ImportPlan &)> change;
        QString label;
        std::optional<QString> value;
    };
    // The cases start from an empty plan and change one thing at most. Whether a zero is printed
    // depends on the row: changed = 2 alone still gives 0 unverändert, whereas without reused
    // clients the part vorhanden is dropped.
    const QList<Case> cases{
        {"nothing known yet", [](ImportPlan &) {}, u"Bereits importiert"_s, std::nullopt},
        {"changed only", [](ImportPlan &p) { p.summary.changed = 2; }, u"Bereits importiert"_s,
         u"0 unverändert, 2 in der Quelle geändert"_s},
        {"reused clients", [](ImportPlan &p) { p.summary.reusedClients = 4; }, u"Kunden"_s,
         u"0 neu, 4 vorhanden · 0 eindeutig"_s},
        {"reused pets", [](ImportPlan &p) { p.summary.reusedPets = 1; }, u"Tiere"_s,
         u"0 neu, 1 vorhanden"_s},
        {"species corrected", [](ImportPlan &p) { p.summary.speciesUpdates = 2; }, u"Tierart"_s,
         u"0 neue Tiere gesetzt, 2 vorhandene korrigiert"_s},
        {"sections without remarks",
         [](ImportPlan &p) { p.sections = {PlannedSection{QUuid::createUuid(), {}, {}, u"x"_s, {}}}; },
         u"Bemerkungen"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        ImportPlan plan;
        c.change(plan);
        EXPECT_EQ(importSummaryValue(plan, c.label), c.value) << c.name;
        // The section exists here but summary.remarks is 0. The missing counter row is not enough:
        // the section's text must not appear as a note without its heading row either.
        if (!c.value && c.label == u"Bemerkungen"_s) {
            for (const Row &row : ImportSummaryContent::section(plan).rows)
                EXPECT_NE(row.style, Style::Note) << c.name;
        }
    }
}

TEST(DisputeRowContent, MarksTheSuggestionAndSelectsTheChosenOption)
{
    struct Case
    {
        QString chosen;
        int chosenIndex;
    };
    // The index is the place among the options defer, merge, keep: merge is 1 and defer is 0. An
    // id that is not among them gives -1 instead of falling back to the suggestion.
    for (const Case &c : {Case{u"merge"_s, 1}, Case{u"defer"_s, 0}, Case{u"gone"_s, -1}}) {
        const ImportDispute dispute = ImportPlanFixtures::dispute(u"ownerMerge|anna"_s, c.chosen);
        const DisputeRowContent content = DisputeRowContent::of(dispute);
        EXPECT_EQ(content.disputeID, u"ownerMerge|anna"_s);
        EXPECT_EQ(content.title, ImportDispute::germanTitle(ImportDispute::Kind::OwnerMerge));
        EXPECT_EQ(content.details, dispute.details);
        // The mark follows suggested, not chosen, so it stays on merge in all three cases.
        EXPECT_EQ(content.entries, (QList<DisputeRowContent::Entry>{
                                       {u"defer"_s, u"Zurückstellen"_s},
                                       {u"merge"_s, u"Zusammenführen (Vorschlag)"_s},
                                       {u"keep"_s, u"Getrennt lassen"_s}}));
        EXPECT_EQ(content.chosenIndex, c.chosenIndex) << c.chosen.toStdString();
    }
}

// Builds a source record with the columns Besitzer and Name. The fixed date 2023-03-05 is what the
// review lines print as 05.03.2023, and a missing reason is kept as missing so that the substitute
// text can be tested.
ImportSourceRecordSnapshot importReviewRecord(const QString &owner, const QString &name,
                                        const std::optional<QString> &reason)
{
    ImportSourceRecordSnapshot record = ImportDataFixtures::record(
        {{u"Besitzer"_s, owner}, {u"Name"_s, name}}, owner, u"2023-03-05"_s);
    record.deferReason = reason;
    return record;
}

TEST(ImportReviewContent, ErrorThenCountsRecordsAndRuns)
{
    ImportReviewList review;
    review.importedCount = 40;
    review.emptyPageCount = 2;
    // The second record has neither owner, name nor reason and so brings out the three substitute
    // texts (kein Besitzer), Ohne Namen and Zurückgestellt.
    review.deferred = {importReviewRecord(u"Anna & <i>Co</i>"_s, u"Bello"_s, u"Besitzer unklar"_s),
                       importReviewRecord(u""_s, u""_s, std::nullopt)};
    ImportSourceRecordSnapshot sameColumns = importReviewRecord(u"Bernd"_s, u"Rex"_s, std::nullopt);
    // The pending originals equal the stored ones, so no column differs and the line can only name
    // Seiteninhalt as changed.
    sameColumns.pendingChange = PendingSourceChange{u"beef"_s, sameColumns.originals};
    // Copied after pendingChange is set, because the next lines write through it. Breed is set
    // before Name, yet the expected text says Name, Rasse: the list does not follow the order of
    // setting.
    ImportSourceRecordSnapshot newBreed = sameColumns;
    newBreed.pendingChange->originals.html.set(LegacyField::Breed, u"Dackel"_s);
    newBreed.pendingChange->originals.html.set(LegacyField::Name, u"Rexi"_s);
    review.changed = {sameColumns, newBreed};
    ImportBatchSnapshot batch;
    batch.sourceFileName = u"Export-2024.zip"_s;
    batch.appliedAt = testInstant();
    batch.summary.toImport = 38;
    batch.summary.toDefer = 2;
    review.batches = {batch};

    const QString day = u" · 05.03.2023"_s;
    EXPECT_EQ(ImportReviewContent::lines(review, u"Die Daten konnten nicht gelesen werden."_s),
              (QList<Line>{
                  {LineKind::Error, {}, u"Die Daten konnten nicht gelesen werden."_s},
                  {LineKind::Count, u"Importierte Datensätze"_s, u"40"_s},
                  {LineKind::Count, u"Leere Seiten (gezählt, nicht importiert)"_s, u"2"_s},
                  {LineKind::Record, u"Anna & <i>Co</i> · Bello"_s + day, u"Besitzer unklar"_s},
                  {LineKind::Record, u"(kein Besitzer) · Ohne Namen"_s + day, u"Zurückgestellt"_s},
                  {LineKind::Record, u"Bernd · Rex"_s + day,
                   u"In einem späteren Export geändert: Seiteninhalt"_s},
                  {LineKind::Record, u"Bernd · Rex"_s + day,
                   u"In einem späteren Export geändert: Name, Rasse"_s},
                  {LineKind::Batch, TimestampFormatting::display(testInstant()),
                   u"Export-2024.zip · 38 importiert, 2 zurückgestellt"_s},
              }));

    // A run that changed stored records counts what it changed.
    review.batches[0].summary.speciesUpdates = 1810;
    // The run above had no corrected species, and its line ended after the deferred count: a zero
    // adds no part to the text.
    EXPECT_EQ(ImportReviewContent::lines(review, std::nullopt).constLast().text,
              u"Export-2024.zip · 38 importiert, 2 zurückgestellt, 1810 Tierarten korrigiert"_s);

    review.deferred.clear();
    review.changed.clear();
    const QList<Line> quiet = ImportReviewContent::lines(review, std::nullopt);
    // Two counts, the note and the run. With no deferred or changed record, a single note takes
    // the place of the record lines. The size is asserted because the indexes 2 and 3 are read
    // next.
    ASSERT_EQ(quiet.size(), 4);
    EXPECT_EQ(quiet[2], (Line{LineKind::Note, {}, u"Keine offenen Einträge."_s}));
    EXPECT_EQ(quiet[3].kind, LineKind::Batch);

    // Without a list there are no lines at all, not even counts of 0; an error without a list
    // stands alone.
    EXPECT_EQ(ImportReviewContent::lines(std::nullopt, std::nullopt), QList<Line>());
    EXPECT_EQ(ImportReviewContent::lines(std::nullopt, u"x"_s), (QList<Line>{{LineKind::Error, {}, u"x"_s}}));
}

} // namespace
