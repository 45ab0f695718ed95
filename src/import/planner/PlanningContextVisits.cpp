// Every prepared record ends here: as a visit with an imported source record, or as a deferred
// source record. Nothing is dropped; what the step could not read goes into the notes.

#include "import/planner/PlanningContext.h"

#include "domain/importplan/ImportPlan.h"
#include "domain/legacy/LegacyField.h"
#include "domain/values/Money.h"
#include "domain/values/TextInput.h"

using namespace Qt::StringLiterals;

namespace {

using VisitsOutcome = LegacyMoney::Outcome;
using VisitsInference = LegacyStatusInference::Result;

/** What this step settles for one record; it goes into the visit and the interpretation. */
struct VisitsWorking
{
    // Starts as a copy of the record's own notes; the amount, status and unread-cell steps then
    // append in that order, so the user reads them in the order they were settled.
    QStringList notes;
    // No value means unknown. The later checks test for presence, so an amount of 0 cents counts
    // as known. buildVisitsAndSourceRecords fills this struct by position, so the order of these
    // fields matters.
    std::optional<qint64> amountCents;
    std::optional<PaymentMethod> paymentMethod;
    std::optional<qint64> tipCents;
    // Not part of that positional list, so it holds this default until visitsProposeStatus sets
    // it.
    VisitStatus status = VisitStatusValue::NeedsReview;
};

// An absent cell and an empty one look the same here; callers that must tell them apart read the
// html values directly.
QString visitsCell(const Prepared &record, LegacyField field)
{
    return record.record.html.value(field).value_or(QString());
}

std::optional<QString> visitsTrimmedCell(const Prepared &record, LegacyField field)
{
    return TextInput::optional(visitsCell(record, field));
}

/** Unclear amount or tip: the suggestion is taken only when the user accepted it. */
void visitsSettleAmounts(PlanningContext &context, int index, VisitsWorking &working)
{
    // A reference into the context, not a copy: the decision keys that addDispute appends to this
    // record are then seen by visitsInterpretation.
    const Prepared &record = context.prepared[index];
    // Both tests are needed because the cents are dereferenced below. A suggestion without cents
    // raises no question and ends up in visitsNoteUnreadCells as an unreadable amount.
    if (record.amount.outcome == VisitsOutcome::Suggestion && record.amount.suggestedCents) {
        const QString cell = visitsCell(record, LegacyField::Amount);
        QString label = u"Übernehmen: "_s + Money::format(*record.amount.suggestedCents);
        if (record.amount.suggestedMethod)
            label += u" · "_s + record.amount.suggestedMethod->germanLabel();
        // The prefix keeps the amount, tip and status questions of one page apart, as they share
        // the page ID. The "unknown" passed after the options is one of their keys.
        const QString answer = context.addDispute(
            u"amount|"_s + record.record.pageID, ImportDispute::Kind::Amount,
            {context.describe(index) + u" · Betrag: „"_s + cell + u"“"_s},
            {{u"unknown"_s, u"Unbekannt lassen"_s}, {u"accept"_s, label}}, u"unknown"_s, {index});
        // On any other answer the values seeded from the record stay as they are, and
        // visitsNoteUnreadCells notes the amount as unreadable if there are still no cents.
        if (answer == u"accept"_s) {
            working.amountCents = record.amount.suggestedCents;
            // Taken together with the amount: if the suggestion names no method, this clears the
            // one seeded from the record.
            working.paymentMethod = record.amount.suggestedMethod;
            working.notes.append(u"Betrag nach Entscheidung aus „"_s + cell + u"“ übernommen."_s);
        }
    }
    // Asked separately from the amount, so a user can accept one and leave the other unknown.
    if (record.tip.outcome == VisitsOutcome::Suggestion && record.tip.suggestedCents) {
        const QString cell = visitsCell(record, LegacyField::Tip);
        const QString answer = context.addDispute(
            u"tip|"_s + record.record.pageID, ImportDispute::Kind::Tip,
            {context.describe(index) + u" · Trinkgeld: „"_s + cell + u"“"_s},
            {{u"unknown"_s, u"Unbekannt lassen"_s},
             {u"accept"_s, u"Übernehmen: "_s + Money::format(*record.tip.suggestedCents)}},
            u"unknown"_s, {index});
        if (answer == u"accept"_s) {
            working.tipCents = record.tip.suggestedCents;
            working.notes.append(u"Trinkgeld nach Entscheidung aus „"_s + cell + u"“ übernommen."_s);
        }
    }
}

/** The status the import proposes, asking the user where the record leaves it open. */
void visitsProposeStatus(PlanningContext &context, int index, bool active, VisitsWorking &working)
{
    const Prepared &record = context.prepared[index];
    // The option keys double as raw status values, since the answer goes straight through
    // VisitStatus::fromRawValue. Every list passed in must therefore use such keys and include
    // "needsReview", which is handed to addDispute as the fallback.
    const auto askedStatus = [&](const QString &prefix, ImportDispute::Kind kind,
                                 const QList<ImportDispute::Option> &options) {
        const QString detail = context.describe(index) + PlanningContext::contextFragment(record.record.html);
        return VisitStatus::fromRawValue(
            context.addDispute(prefix + record.record.pageID, kind, {detail}, options, u"needsReview"_s, {index}));
    };

    // Runs after visitsSettleAmounts because the Incomplete case looks at the amount settled
    // there. Each case sets the status and adds one note explaining it.
    switch (record.statusInference) {
    case VisitsInference::Completed:
        working.status = VisitStatusValue::Completed;
        working.notes.append(
            u"Status „Abgeschlossen“ vom Import vorgeschlagen (die Quelle hat kein Statusfeld)."_s);
        return;
    case VisitsInference::Cancelled:
        working.status = VisitStatusValue::Cancelled;
        working.notes.append(u"Status „Abgesagt“ vom Import vorgeschlagen: Eintrag beginnt mit einer Absage, "
                             u"ohne Betrag und Zeit."_s);
        return;
    case VisitsInference::UnclearCancellation:
        // A deferred record gets no visit, so the user is not asked; the status and note go into
        // its interpretation alone.
        if (!active) {
            working.status = VisitStatusValue::NeedsReview;
            working.notes.append(u"Eine Absage wird erwähnt, der Eintrag ist aber nicht eindeutig."_s);
            return;
        }
        working.status = askedStatus(u"status|"_s, ImportDispute::Kind::Status,
                                     {{u"needsReview"_s, u"Noch zu ergänzen"_s},
                                      {u"completed"_s, u"Abgeschlossen"_s},
                                      {u"cancelled"_s, u"Abgesagt"_s}});
        working.notes.append(u"Eine Absage wird erwähnt, der Eintrag ist aber nicht eindeutig. Status: "_s
                             + working.status.germanLabel() + u'.');
        return;
    case VisitsInference::Incomplete:
        // Asks only when there is neither a usable amount nor a service. If the user has just
        // accepted a suggestion of 4500 cents, working.amountCents is set, the condition fails,
        // and the record gets NeedsReview below without a second question.
        if (active && record.amount.outcome != VisitsOutcome::Exact && !working.amountCents
            && LegacyStatusInference::isEmptyService(visitsCell(record, LegacyField::Service))) {
            working.status = askedStatus(u"visit|"_s, ImportDispute::Kind::VisitUnclear,
                                         {{u"needsReview"_s, u"Noch zu ergänzen"_s},
                                          {u"completed"_s, u"Abgeschlossen (ohne Betrag)"_s},
                                          {u"cancelled"_s, u"Abgesagt"_s},
                                          {u"noShow"_s, u"Nicht erschienen"_s}});
            working.notes.append(u"Kein Betrag und keine Leistung in der Quelle – Status nach Entscheidung: "_s
                                 + working.status.germanLabel() + u'.');
            return;
        }
        working.status = VisitStatusValue::NeedsReview;
        working.notes.append(u"Status „Noch zu ergänzen“: Betrag oder Datum fehlt bzw. ist unklar."_s);
        return;
    }
}

/** What the step could not read, so the user finds the original text in the import data. */
void visitsNoteUnreadCells(const Prepared &record, VisitsWorking &working)
{
    // The outcome stays Suggestion even after the user accepts, hence the extra test of
    // working.amountCents. A suggestion that was declined, or not asked about because the record
    // is deferred, gets the "nicht lesbar" text.
    if (record.amount.outcome != VisitsOutcome::Exact && !working.amountCents) {
        working.notes.append(record.amount.outcome == VisitsOutcome::Empty
                                 ? u"Betrag fehlt in der Quelle – unbekannt."_s
                                 : u"Betrag nicht lesbar – unbekannt, Originaltext siehe Importdaten."_s);
    }
    // Unlike the amount, an empty tip cell adds no note.
    if (record.tip.outcome == VisitsOutcome::Unreadable)
        working.notes.append(u"Trinkgeld nicht lesbar – unbekannt, Originaltext siehe Importdaten."_s);
    // A duration cell without text adds no note; only text that yielded no minutes does.
    if (!record.minutes && visitsTrimmedCell(record, LegacyField::Duration))
        working.notes.append(u"Zeit nicht eindeutig – keine genauen Minuten, Originaltext bleibt erhalten."_s);
    if (record.breed.weightText)
        working.notes.append(u"Gewicht aus der Rasse-Angabe getrennt: "_s + *record.breed.weightText + u'.');
    if (record.record.csvMatch.kind() == CSVMatch::Kind::Approximate) {
        QStringList headers;
        for (const LegacyField field : record.record.csvMatch.differingFields())
            headers.append(LegacyFields::name(field));
        working.notes.append(u"CSV weicht von der HTML-Seite ab ("_s + headers.join(u", "_s)
                             + u"); beide Fassungen sind gespeichert."_s);
    }
}

// Copies the final state, so it must run after amounts, status and notes are settled; anything
// added to the working values later would be missing here.
SourceInterpretation visitsInterpretation(const Prepared &record, const VisitsWorking &working)
{
    SourceInterpretation reading;
    reading.ownerName = record.ownerName;
    reading.phoneNumbers = record.phoneNumbers;
    reading.otherContact = record.otherContact;
    reading.ownerPhoneSwapped = record.swapped;
    reading.petName = record.petName;
    reading.breed = record.breed.breed;
    reading.weightText = record.breed.weightText;
    reading.sex = record.sex.rawValue();
    if (record.date)
        reading.visitDate = record.date->isoString();
    reading.ageText = visitsTrimmedCell(record, LegacyField::Age);
    // Copied as it stands, without trimming, so an absent cell stays absent.
    reading.sourceStatusText = record.record.html.value(LegacyField::SourceStatus);
    reading.amountCents = working.amountCents;
    if (working.paymentMethod)
        reading.paymentMethod = working.paymentMethod->rawValue();
    reading.tipCents = working.tipCents;
    reading.durationMinutes = record.minutes;
    reading.proposedStatus = working.status.rawValue();
    reading.notes = working.notes;
    // Includes the keys of questions raised during this step, because they were appended to this
    // same record.
    reading.decisionKeys = record.decisionKeys;
    return reading;
}

// Amount, tip, method and status come from the same working values as the interpretation, so the
// visit and its source record agree.
VisitFields visitsFields(const Prepared &record, const VisitsWorking &working)
{
    VisitFields fields;
    fields.visitDate = record.date;
    fields.serviceText = visitsTrimmedCell(record, LegacyField::Service);
    fields.visitNote = visitsTrimmedCell(record, LegacyField::Notes);
    fields.behaviorNote = visitsTrimmedCell(record, LegacyField::Character);
    // Without minutes the field keeps its own default; the source text below is stored either way.
    if (record.minutes)
        fields.durationMinutes = *record.minutes;
    fields.durationSourceText = visitsTrimmedCell(record, LegacyField::Duration);
    fields.amountCents = working.amountCents;
    fields.tipCents = working.tipCents;
    fields.paymentMethod = working.paymentMethod;
    fields.status = working.status;
    fields.provenance = Provenance{ImportPlan::notionSourceSystem, record.record.pageID};
    return fields;
}

// Returns no value for a missing index instead of a null QUuid, so the caller can test plainly
// whether an assignment exists.
std::optional<QUuid> visitsAssigned(const QHash<int, QUuid> &assigned, int index)
{
    const auto found = assigned.constFind(index);
    return found == assigned.cend() ? std::nullopt : std::optional<QUuid>(*found);
}

} // namespace

// Needs assignedClient and assignedPet to be filled beforehand. For each record it settles the
// working values, builds the source record from them and, unless the record is deferred, a visit
// too.
void PlanningContext::buildVisitsAndSourceRecords()
{
    for (int index = 0; index < int(prepared.size()); ++index) {
        // Taken before any dispute: disputes append to this record's decision keys in place.
        Prepared &record = prepared[index];
        // The assignments are keyed by position in `prepared`, not by Prepared::index, which is
        // the position in the export.
        const auto clientID = visitsAssigned(assignedClient, index);
        const auto petID = visitsAssigned(assignedPet, index);
        // Works on a copy, so the prepared record keeps its own reason. That reason takes
        // precedence; the general one is used only when a client or pet is missing.
        std::optional<QString> deferReason = record.deferReason;
        if (!deferReason && (!clientID || !petID))
            deferReason = u"Keine eindeutige Zuordnung."_s;
        // From here on, active guarantees that both clientID and petID hold a value, which the
        // dereference of petID below relies on.
        const bool active = !deferReason;

        VisitsWorking working{record.notes, record.amount.cents, record.amount.method, record.tip.cents};
        // Deferred records raise no amount or tip question; what could be read is still kept in
        // their interpretation.
        if (active)
            visitsSettleAmounts(*this, index, working);
        visitsProposeStatus(*this, index, active, working);
        visitsNoteUnreadCells(record, working);

        PlannedSourceRecord row;
        row.sourceKey = record.key;
        row.pageID = record.record.pageID;
        row.contentHash = record.record.contentHash;
        row.originals = record.record.originals();
        // Placed after the three settling steps because it copies their results.
        row.interpretation = visitsInterpretation(record, working);
        row.deferReason = deferReason;

        if (active) {
            const PlannedVisit visit{makeID(), *petID, record.key, visitsFields(record, working)};
            visits.append(visit);
            countVisit(visit.fields, record);
            ++summary.toImport;
            row.resolution = SourceResolution::Imported;
            row.clientID = clientID;
            row.petID = petID;
            row.visitID = visit.id;
        } else {
            // Counted before the check below, so an unchanged deferred record still raises toDefer
            // by one although no row is written for it.
            ++summary.toDefer;
            row.resolution = SourceResolution::Deferred;
            // A different content hash or a different reason fails the comparison, and the row is
            // then written again with the new state.
            const auto &known = record.known;
            // The store already holds this record, held back for the same reason.
            if (known && known->resolution == SourceResolution::Deferred
                && known->contentHash == record.record.contentHash && known->deferReason == deferReason)
                continue;
        }
        row.isExisting = record.known.has_value();
        // Reusing the known ID ties the row to the stored record instead of creating a second one
        // for the same page.
        row.id = record.known ? record.known->id : makeID();
        sourceRecords.append(row);
    }
    // Set from the list's size rather than added up, so it covers everything in `visits` at this
    // point.
    summary.newVisits = int(visits.size());
}
