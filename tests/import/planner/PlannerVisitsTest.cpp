/*
 * Checks how buildVisitsAndSourceRecords turns prepared records into planned visits, source record
 * rows, disputes and summary counts. A record with a client, a pet and no defer reason gives a
 * visit and an imported row that points to it; otherwise it is deferred without visit or dispute.
 * Unclear cells end as notes, or as disputes whose stored answer is applied. Assignments are keyed
 * by position in prepared, so the tests run prepare() first, then add assignments or reasons, then
 * build. New IDs come from a counter, so the expected IDs also show the order in which they are
 * drawn.
 */
#include "PlannerScenario.h"

#include "domain/legacy/LegacyValues.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using VisitCells = QMap<LegacyField, QString>;

const QUuid visitsClient = PlannerFixture::id(50);
const QUuid visitsPet = PlannerFixture::id(51);

// These notes are compared as whole strings, so a change of wording in the planner has to be made
// here too.
const QString visitsCompletedNote =
    u"Status „Abgeschlossen“ vom Import vorgeschlagen (die Quelle hat kein Statusfeld)."_s;
const QString visitsIncompleteNote = u"Status „Noch zu ergänzen“: Betrag oder Datum fehlt bzw. ist unklar."_s;
const QString visitsUnreadableAmountNote = u"Betrag nicht lesbar – unbekannt, Originaltext siehe Importdaten."_s;
const QString visitsMissingAmountNote = u"Betrag fehlt in der Quelle – unbekannt."_s;
// The reason a record gets when its client or pet is missing and no earlier step gave one. A
// stored row that already has this reason can count as unchanged.
const QString visitsNoAssignment = u"Keine eindeutige Zuordnung."_s;

/** Prepares the records and gives each the one client and pet. */
void visitsAssignAll(PlannerScenario &s)
{
    // The loop runs over prepared, so without this call first there would be nothing to assign.
    s.prepare();
    for (int index = 0; index < int(s.context.prepared.size()); ++index) {
        s.context.assignedClient.insert(index, visitsClient);
        s.context.assignedPet.insert(index, visitsPet);
    }
}

// Keeps the order in which the disputes were raised, so a comparison checks the order as well as
// the IDs.
QStringList visitsDisputeIDs(const PlanningContext &context)
{
    QStringList ids;
    for (const ImportDispute &dispute : context.disputes)
        ids.append(dispute.id);
    return ids;
}

// The number becomes the ID of the stored row, so values such as 90 can be told apart from IDs
// drawn from the counter, which start at 1.
ImportBaseline::KnownRecord visitsKnown(const QString &pageID, int id, SourceResolution resolution,
                                        const std::optional<QString> &deferReason)
{
    auto known = PlannerFixture::known(pageID, resolution, id);
    known.deferReason = deferReason;
    return known;
}

} // namespace

// Follows one fully readable record into the visit, the row and the counts. Some cells carry two
// values: „45,00 EUR EC“ gives 4500 cents and card, and „Pudel ca. 8 kg“ gives the breed Pudel and
// the weight „ca. 8 kg“. „1h 30min“ becomes 90 minutes, with the source text kept beside it.
TEST(PlannerVisits, AssignedRecordBecomesAVisitWithItsImportedSourceRecord)
{
    PlannerScenario s;
    s.exportData.records = {PlannerFixture::record(
        u"p1"_s, {{LegacyField::Owner, u"Anna Meier"_s}, {LegacyField::Phone, u"0171 1234567"_s},
                  {LegacyField::Name, u"Bello"_s}, {LegacyField::Breed, u"Pudel ca. 8 kg"_s},
                  {LegacyField::Sex, u"Rüde"_s}, {LegacyField::Age, u" 3 Jahre "_s},
                  {LegacyField::Service, u"Schneiden"_s}, {LegacyField::Duration, u"1h 30min"_s},
                  {LegacyField::Amount, u"45,00 EUR EC"_s}, {LegacyField::Tip, u"5"_s},
                  {LegacyField::Character, u" lieb "_s}, {LegacyField::Notes, u"Ohren"_s},
                  {LegacyField::SourceStatus, u"erledigt"_s}})};
    ExportedRecord &exported = s.exportData.records[0];
    exported.dateISO = u"2023-05-04"_s;
    // The fields named here come back in the note about the CSV, in the same order.
    exported.csvMatch = CSVMatch::approximate({LegacyField::Amount, LegacyField::Tip});
    exported.bodyText = u"Text"_s;
    visitsAssignAll(s);
    // What earlier steps noted stays first.
    s.context.prepared[0].notes = {u"vorher"_s};
    s.context.prepared[0].decisionKeys = {u"swap|p1"_s};
    s.context.buildVisitsAndSourceRecords();

    VisitFields fields;
    fields.visitDate = CalendarDate::fromIsoString(u"2023-05-04"_s);
    fields.serviceText = u"Schneiden"_s;
    fields.visitNote = u"Ohren"_s;
    fields.behaviorNote = u"lieb"_s;
    fields.durationMinutes = 90;
    fields.durationSourceText = u"1h 30min"_s;
    fields.amountCents = 4500;
    fields.tipCents = 500;
    fields.paymentMethod = PaymentMethod(PaymentMethodValue::Card);
    fields.status = VisitStatusValue::Completed;
    fields.provenance = Provenance{u"notion-html-export"_s, u"p1"_s};
    EXPECT_EQ(s.context.visits,
              (QList<PlannedVisit>{{PlannerFixture::id(1), visitsPet, u"notion:space:p1"_s, fields}}));

    // The reading holds the visit's values in plain form, such as „card“ for the payment method
    // and an ISO string for the date, and also what the expected visit does not hold, such as
    // owner, breed and weight.
    SourceInterpretation reading;
    reading.ownerName = u"Anna Meier"_s;
    reading.phoneNumbers = {u"0171 1234567"_s};
    reading.petName = u"Bello"_s;
    reading.breed = u"Pudel"_s;
    reading.weightText = u"ca. 8 kg"_s;
    reading.sex = u"male"_s;
    reading.visitDate = u"2023-05-04"_s;
    reading.ageText = u"3 Jahre"_s;
    reading.sourceStatusText = u"erledigt"_s;
    reading.amountCents = 4500;
    reading.paymentMethod = u"card"_s;
    reading.tipCents = 500;
    reading.durationMinutes = 90;
    reading.proposedStatus = u"completed"_s;
    // The order is part of the check: earlier notes, then the status, the separated weight and the
    // CSV difference.
    reading.notes = {u"vorher"_s, visitsCompletedNote, u"Gewicht aus der Rasse-Angabe getrennt: ca. 8 kg."_s,
                     u"CSV weicht von der HTML-Seite ab (Betrag, Tip); beide Fassungen sind gespeichert."_s};
    reading.decisionKeys = {u"swap|p1"_s};
    // The visit draws ID 1 before the row draws ID 2, and the row refers back to the visit by that
    // first ID.
    const PlannedSourceRecord row{PlannerFixture::id(2), false, u"notion:space:p1"_s, u"p1"_s, u"hash"_s,
                                  exported.originals(), reading, SourceResolution::Imported, std::nullopt,
                                  visitsClient, visitsPet, PlannerFixture::id(1), std::nullopt};
    EXPECT_EQ(s.context.sourceRecords, QList<PlannedSourceRecord>{row});

    const ImportSummary &sum = s.context.summary;
    EXPECT_EQ((std::array{sum.toImport, sum.toDefer, sum.newVisits, sum.amountsExact, sum.paymentCard, sum.tipsExact,
                          sum.durationsExact, sum.statusCompleted, sum.weightsSeparated}),
              (std::array{1, 0, 1, 1, 1, 1, 1, 1, 1}));
}

// Each case assigns client and pet, so a visit is expected however unclear the cells are.
// Questions arise for a suggested amount or tip, an unclear cancellation, and a visit with neither
// amount nor service. Other unreadable cells are settled with a note, and a blank duration needs
// none.
TEST(PlannerVisits, UnclearCellsEndAsDisputesOrNotes)
{
    struct Case
    {
        const char *name;
        VisitCells cells;
        // Answers by dispute ID, handed to the planner as decisions.choices.
        QMap<QString, QString> stored;
        // Expected dispute IDs, which must also be the decision keys of the row. A question that
        // has an answer is still listed.
        QStringList disputes;
        std::optional<qint64> amount;
        std::optional<qint64> tip;
        VisitStatus status;
        QStringList notes;
        // False leaves dateISO empty; the visit then has no date and stays at needsReview even
        // with a readable amount.
        bool dated = true;
    };
    const VisitCells cut{{LegacyField::Service, u"Schneiden"_s}};
    // Takes the map by value, so cut and paid stay unchanged for the other cases.
    const auto with = [](VisitCells cells, LegacyField field, const QString &text) {
        cells.insert(field, text);
        return cells;
    };
    // A bare number is read as an exact amount, 45 giving 4500 cents. Together with a date that is
    // enough for completed.
    const VisitCells paid = with(cut, LegacyField::Amount, u"45"_s);
    const VisitCells mentioned = with(paid, LegacyField::Notes, u"Termin abgesagt"_s);
    const VisitCells empty{{LegacyField::Service, u"-"_s}};
    // The label of the status that was applied follows, so the note shows whether an answer or the
    // fallback took effect.
    const QString unclear = u"Eine Absage wird erwähnt, der Eintrag ist aber nicht eindeutig. Status: "_s;
    const QString emptyVisit = u"Kein Betrag und keine Leistung in der Quelle – Status nach Entscheidung: "_s;
    const VisitStatus needsReview = VisitStatusValue::NeedsReview;
    const VisitStatus completed = VisitStatusValue::Completed;
    const VisitStatus cancelled = VisitStatusValue::Cancelled;
    // „45 E“ is only a suggestion: left open, the amount stays unknown; accepted, it is 4500
    // cents, and the status is needsReview either way. A suggested tip does not touch the status.
    // The answer noShow is not offered for status|p1, so needsReview applies instead. A service
    // that begins with „Abgesagt“, with neither amount nor time, is cancelled without a question,
    // whereas the same word in the notes of a paid record is asked about.
    const Case cases[] = {
        {"unreadable amount", with(cut, LegacyField::Amount, u"viel"_s), {}, {}, std::nullopt, std::nullopt,
         needsReview, {visitsIncompleteNote, visitsUnreadableAmountNote}},
        {"missing amount", cut, {}, {}, std::nullopt, std::nullopt, needsReview,
         {visitsIncompleteNote, visitsMissingAmountNote}},
        {"unreadable tip and duration",
         with(with(paid, LegacyField::Tip, u"etwas"_s), LegacyField::Duration, u"lange"_s), {}, {}, 4500,
         std::nullopt, completed,
         {visitsCompletedNote, u"Trinkgeld nicht lesbar – unbekannt, Originaltext siehe Importdaten."_s,
          u"Zeit nicht eindeutig – keine genauen Minuten, Originaltext bleibt erhalten."_s}},
        {"blank duration", with(paid, LegacyField::Duration, u"   "_s), {}, {}, 4500, std::nullopt, completed,
         {visitsCompletedNote}},
        {"unreadable date", with(paid, LegacyField::Date, u"irgendwann"_s), {}, {}, 4500, std::nullopt,
         needsReview, {visitsIncompleteNote}, false},
        {"two-digit year", with(paid, LegacyField::Date, u"23. April 22"_s), {}, {}, 4500, std::nullopt,
         needsReview, {visitsIncompleteNote}, false},
        {"suggested amount left open", with(cut, LegacyField::Amount, u"45 E"_s), {}, {u"amount|p1"_s},
         std::nullopt, std::nullopt, needsReview, {visitsIncompleteNote, visitsUnreadableAmountNote}},
        {"suggested amount accepted", with(cut, LegacyField::Amount, u"45 E"_s), {{u"amount|p1"_s, u"accept"_s}},
         {u"amount|p1"_s}, 4500, std::nullopt, needsReview,
         {u"Betrag nach Entscheidung aus „45 E“ übernommen."_s, visitsIncompleteNote}},
        {"suggested tip left open", with(paid, LegacyField::Tip, u"5 E"_s), {}, {u"tip|p1"_s}, 4500,
         std::nullopt, completed, {visitsCompletedNote}},
        {"suggested tip accepted", with(paid, LegacyField::Tip, u"5 E"_s), {{u"tip|p1"_s, u"accept"_s}},
         {u"tip|p1"_s}, 4500, 500, completed,
         {u"Trinkgeld nach Entscheidung aus „5 E“ übernommen."_s, visitsCompletedNote}},
        {"unclear cancellation", mentioned, {}, {u"status|p1"_s}, 4500, std::nullopt, needsReview,
         {unclear + u"Noch zu ergänzen."_s}},
        {"unclear cancellation answered", mentioned, {{u"status|p1"_s, u"cancelled"_s}}, {u"status|p1"_s}, 4500,
         std::nullopt, cancelled, {unclear + u"Abgesagt."_s}},
        {"answer no longer offered", mentioned, {{u"status|p1"_s, u"noShow"_s}}, {u"status|p1"_s}, 4500,
         std::nullopt, needsReview, {unclear + u"Noch zu ergänzen."_s}},
        {"clear cancellation", {{LegacyField::Service, u"Abgesagt, krank"_s}}, {}, {}, std::nullopt, std::nullopt,
         cancelled,
         {u"Status „Abgesagt“ vom Import vorgeschlagen: Eintrag beginnt mit einer Absage, ohne Betrag und Zeit."_s,
          visitsMissingAmountNote}},
        {"neither amount nor service", empty, {}, {u"visit|p1"_s}, std::nullopt, std::nullopt, needsReview,
         {emptyVisit + u"Noch zu ergänzen."_s, visitsMissingAmountNote}},
        {"neither amount nor service answered", empty, {{u"visit|p1"_s, u"completed"_s}}, {u"visit|p1"_s},
         std::nullopt, std::nullopt, completed, {emptyVisit + u"Abgeschlossen."_s, visitsMissingAmountNote}},
    };
    for (const Case &c : cases) {
        PlannerScenario s;
        s.exportData.records = {PlannerFixture::record(u"p1"_s, c.cells)};
        if (c.dated)
            s.exportData.records[0].dateISO = u"2023-05-04"_s;
        s.decisions.choices = c.stored;
        visitsAssignAll(s);
        s.context.buildVisitsAndSourceRecords();

        EXPECT_EQ(visitsDisputeIDs(s.context), c.disputes) << c.name;
        // A failure here ends the whole test, including the cases still to come, because visits[0]
        // would be out of range.
        ASSERT_EQ(s.context.visits.size(), 1) << c.name;
        const VisitFields &fields = s.context.visits[0].fields;
        EXPECT_EQ(fields.amountCents, c.amount) << c.name;
        EXPECT_EQ(fields.tipCents, c.tip) << c.name;
        EXPECT_EQ(fields.status, c.status) << c.name;
        EXPECT_EQ(fields.visitDate.has_value(), c.dated) << c.name;
        ASSERT_EQ(s.context.sourceRecords.size(), 1) << c.name;
        // What the source said stays as it was, however it was read.
        EXPECT_EQ(s.context.sourceRecords[0].originals, s.exportData.records[0].originals()) << c.name;
        const SourceInterpretation &reading = *s.context.sourceRecords[0].interpretation;
        EXPECT_EQ(reading.visitDate.has_value(), c.dated) << c.name;
        EXPECT_EQ(reading.notes, c.notes) << c.name;
        EXPECT_EQ(reading.decisionKeys, c.disputes) << c.name;
        // The proposal in the row follows the answer too: with „cancelled“ stored for status|p1,
        // both visit and row say cancelled.
        EXPECT_EQ(reading.proposedStatus, c.status.rawValue()) << c.name;
    }
}

// A suggested amount does not count as an amount until it is accepted. p1 has „45 E“ and a service
// of „–“, so it is asked about the amount, the tip and the visit itself, in that order.
TEST(PlannerVisits, DisputesOfOneRecordNameWhatTheyAsk)
{
    PlannerScenario s;
    s.exportData.records = {
        PlannerFixture::record(u"p1"_s, {{LegacyField::Owner, u"Meier"_s}, {LegacyField::Service, u"–"_s},
                                         {LegacyField::Amount, u"45 E"_s}, {LegacyField::Tip, u"5 E"_s},
                                         {LegacyField::Notes, u"Erstbesuch"_s}}),
        PlannerFixture::record(u"p2"_s, {{LegacyField::Amount, u"20 E"_s}}),
    };
    visitsAssignAll(s);
    // Has to come before the build, which writes the labels. Without a method the label of p2 ends
    // after the sum, while that of p1 goes on with „Bar“.
    s.context.prepared[1].amount.suggestedMethod.reset();
    s.context.buildVisitsAndSourceRecords();

    // The record has neither a pet name nor a date, so fixed texts take their places in the
    // heading.
    const QString record = u"Meier · (ohne Namen) · ohne Datum"_s;
    // Nothing is decided here, so the last two values of a dispute both name its first option, the
    // one that leaves the matter open.
    const QList<ImportDispute> expected{
        {u"amount|p1"_s, ImportDispute::Kind::Amount, {record + u" · Betrag: „45 E“"_s},
         {{u"unknown"_s, u"Unbekannt lassen"_s}, {u"accept"_s, u"Übernehmen: 45,00 € · Bar"_s}}, u"unknown"_s,
         u"unknown"_s},
        {u"tip|p1"_s, ImportDispute::Kind::Tip, {record + u" · Trinkgeld: „5 E“"_s},
         {{u"unknown"_s, u"Unbekannt lassen"_s}, {u"accept"_s, u"Übernehmen: 5,00 €"_s}}, u"unknown"_s,
         u"unknown"_s},
        {u"visit|p1"_s, ImportDispute::Kind::VisitUnclear,
         {record + u" · Tätigkeit: „–“ · Betrag: „45 E“ · Notizen: „Erstbesuch“"_s},
         {{u"needsReview"_s, u"Noch zu ergänzen"_s}, {u"completed"_s, u"Abgeschlossen (ohne Betrag)"_s},
          {u"cancelled"_s, u"Abgesagt"_s}, {u"noShow"_s, u"Nicht erschienen"_s}},
         u"needsReview"_s, u"needsReview"_s},
    };
    // p1 raises three disputes and p2 two, so index 3 is the first of p2, its amount. The calls
    // below need this size.
    ASSERT_EQ(s.context.disputes.size(), 5);
    EXPECT_EQ(s.context.disputes.first(3), expected);
    EXPECT_EQ(s.context.prepared[0].decisionKeys, (QStringList{u"amount|p1"_s, u"tip|p1"_s, u"visit|p1"_s}));
    EXPECT_EQ(s.context.disputes[3].options[1].label, u"Übernehmen: 20,00 €"_s);
}

// A deferred record is still read and its notes are kept, but its questions are not asked. The
// suggestion in „45 E“ therefore ends as the note for an unreadable amount.
TEST(PlannerVisits, RecordsWithoutClientOrPetAreDeferredWithoutQuestions)
{
    struct Case
    {
        const char *name;
        bool client;
        bool pet;
        std::optional<QString> earlierReason;
        QString reason;
        QStringList notes;
    };
    // Differs from visitsNoAssignment to show that a reason set by an earlier step is kept, and
    // that it defers the record even with client and pet assigned.
    const QString swapReason = u"Vertauschte Besitzer-/Telefonangabe zurückgestellt."_s;
    const Case cases[] = {
        {"client without pet", true, false, std::nullopt, visitsNoAssignment,
         {visitsIncompleteNote, visitsUnreadableAmountNote}},
        {"pet without client", false, true, std::nullopt, visitsNoAssignment,
         {visitsIncompleteNote, visitsUnreadableAmountNote}},
        {"held back earlier", true, true, swapReason, swapReason,
         {visitsIncompleteNote, visitsUnreadableAmountNote}},
    };
    for (const Case &c : cases) {
        PlannerScenario s;
        // A suggested amount, and a service of "-" that would ask what the visit was.
        s.exportData.records = {
            PlannerFixture::record(u"p1"_s, {{LegacyField::Service, u"-"_s}, {LegacyField::Amount, u"45 E"_s}})};
        s.prepare();
        if (c.client)
            s.context.assignedClient.insert(0, visitsClient);
        if (c.pet)
            s.context.assignedPet.insert(0, visitsPet);
        s.context.prepared[0].deferReason = c.earlierReason;
        s.context.buildVisitsAndSourceRecords();

        EXPECT_TRUE(s.context.disputes.isEmpty()) << c.name;
        EXPECT_TRUE(s.context.visits.isEmpty()) << c.name;
        EXPECT_EQ(s.context.summary.toDefer, 1) << c.name;
        ASSERT_EQ(s.context.sourceRecords.size(), 1) << c.name;
        const PlannedSourceRecord &row = s.context.sourceRecords[0];
        // Without a visit nothing draws an ID before the row, so it gets the first one.
        EXPECT_EQ(row.id, PlannerFixture::id(1)) << c.name;
        EXPECT_EQ(row.resolution, SourceResolution::Deferred) << c.name;
        EXPECT_EQ(row.deferReason, c.reason) << c.name;
        // A deferred row names no client, pet or visit, even in the cases where a client or pet
        // had been assigned.
        EXPECT_EQ((std::array{row.clientID, row.petID, row.visitID}),
                  (std::array<std::optional<QUuid>, 3>{})) << c.name;
        EXPECT_EQ(row.interpretation->notes, c.notes) << c.name;
        EXPECT_EQ(row.interpretation->proposedStatus, u"needsReview"_s) << c.name;
    }
}

// Nothing is assigned, so the record is deferred. The mention of a cancellation then leaves a note
// without the „Status:“ ending, as no status was chosen by a question.
TEST(PlannerVisits, DeferredUnclearCancellationIsOnlyNoted)
{
    PlannerScenario s;
    s.exportData.records = {PlannerFixture::record(
        u"p1"_s, {{LegacyField::Amount, u"45"_s}, {LegacyField::Notes, u"Termin abgesagt"_s}})};
    s.prepare();
    s.context.buildVisitsAndSourceRecords();

    EXPECT_TRUE(s.context.disputes.isEmpty());
    ASSERT_EQ(s.context.sourceRecords.size(), 1);
    EXPECT_EQ(s.context.sourceRecords[0].interpretation->notes,
              QStringList{u"Eine Absage wird erwähnt, der Eintrag ist aber nicht eindeutig."_s});
}

// A stored row is found by source key and lends its ID to the new one. A record deferred again
// with the same reason and content gets no row, which is true of same. The others differ in one
// point: other in its reason, edited in its content hash, empty in its resolution, and new has no
// stored row.
TEST(PlannerVisits, EarlierRowsKeepTheirIdsAndAnUnchangedDeferralIsNotWrittenAgain)
{
    PlannerScenario s;
    const auto same = visitsKnown(u"same"_s, 90, SourceResolution::Deferred, visitsNoAssignment);
    const auto other = visitsKnown(u"other"_s, 91, SourceResolution::Deferred, u"Zurückgestellt."_s);
    auto edited = visitsKnown(u"edited"_s, 92, SourceResolution::Deferred, visitsNoAssignment);
    // The reason stays the same as before, so the hash alone must cause the row to be written
    // again.
    edited.contentHash = u"old"_s;
    const auto empty = visitsKnown(u"empty"_s, 93, SourceResolution::EmptyPage, std::nullopt);
    for (const auto &known : {same, other, edited, empty})
        s.baseline.records.insert(known.sourceKey, known);
    s.exportData.records = {PlannerFixture::record(u"same"_s, {}), PlannerFixture::record(u"other"_s, {}),
                            PlannerFixture::record(u"edited"_s, {}), PlannerFixture::record(u"empty"_s, {}),
                            PlannerFixture::record(u"new"_s, {})};
    s.prepare();
    // Index 3 is the page empty, which was stored as an empty page and now becomes an import.
    s.context.assignedClient.insert(3, visitsClient);
    s.context.assignedPet.insert(3, visitsPet);
    s.context.buildVisitsAndSourceRecords();

    QStringList rows;
    // The last two characters of an ID show its number: 91 is kept from the store, 02 is drawn
    // after the visit took 01.
    for (const PlannedSourceRecord &row : s.context.sourceRecords) {
        rows.append(row.pageID + u' ' + row.id.toString(QUuid::WithoutBraces).right(2) + u' '
                    + (row.isExisting ? u"existing"_s : u"new"_s));
    }
    // Only the visit and the new page draw ids.
    EXPECT_EQ(rows, (QStringList{u"other 91 existing"_s, u"edited 92 existing"_s, u"empty 93 existing"_s,
                                 u"new 02 new"_s}));
    ASSERT_EQ(s.context.visits.size(), 1);
    EXPECT_EQ(s.context.visits[0].id, PlannerFixture::id(1));
    // same has no row, so the page at index 3 of prepared is found at index 2 here.
    EXPECT_EQ(s.context.sourceRecords[2].resolution, SourceResolution::Imported);
    // Deferrals are counted even without a row: same, other, edited and new make 4.
    EXPECT_EQ((std::array{s.context.summary.toImport, s.context.summary.toDefer, s.context.summary.newVisits}),
              (std::array{1, 4, 1}));
}
