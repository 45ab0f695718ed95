/*
 * Turns the stored state of one booking into a card that tells the user what to do next: heading,
 * symbol, tone, explanation, actions and side notes. make() first works out whether a decision is
 * still waiting and whether the server refused the last one, then passes the item to one builder:
 * waiting, automatic, assign, or a choice by state that ends in linked, closed or problem. Side
 * notes are added afterwards to whichever card came back. The functions read only their arguments
 * and change no stored data.
 */
#include "features/intake/IntakeNextStep.h"

#include "domain/intake/BookingSnapshotView.h"
#include "domain/intake/IntakeDecision.h"
#include "domain/intake/IntakeOverview.h"
#include "domain/intake/IntakeTexts.h"
#include "domain/values/Money.h"
#include "domain/visits/VisitRecord.h"

using namespace Qt::StringLiterals;

namespace {

// Start of a decisionResult that holds a refusal; the text after it is a code.
// "rejected:several_pets" gives "several_pets".
constexpr QStringView nextStepRejectedPrefix = u"rejected:";

// A missing code matches no list, so callers can pass an empty optional and land in their
// fallback. The comparison is exact, including case.
bool nextStepCodeIn(const std::optional<QString> &code, std::initializer_list<QStringView> codes)
{
    if (!code)
        return false;
    for (const QStringView known : codes)
        if (*code == known)
            return true;
    return false;
}

// No refusal is reported while a decision is waiting for transfer, even if decisionResult still
// holds one. A returned value also guarantees that decisionResult is set and starts with the
// prefix, which nextStepAssign() relies on when it slices the text again.
std::optional<QString> nextStepRefusal(const IntakeListItem &item)
{
    const std::optional<QString> &result = item.record.decisionResult;
    if (item.waitingForTransfer() || !result || !result->startsWith(nextStepRejectedPrefix))
        return std::nullopt;
    return IntakeTexts::rejection(result->sliced(nextStepRejectedPrefix.size()));
}

/** The reason code, else the change reason, as German text. */
std::optional<QString> nextStepReason(const BookingIntakeRecord &record)
{
    // reasonCode wins whenever it is set, so a changeReason stored beside it does not show up
    // here; nextStepAlsoToCheck() can still list it.
    if (record.reasonCode)
        return IntakeTexts::reason(*record.reasonCode);
    if (record.changeReason)
        return IntakeTexts::reason(*record.changeReason);
    return std::nullopt;
}

// Older data stores "none" for a visit without a recorded method.
std::optional<PaymentMethod> nextStepPayment(const VisitRecord &visit)
{
    if (visit.paymentMethod && visit.paymentMethod->rawValue() == u"none"_s)
        return std::nullopt;
    return visit.paymentMethod;
}

// Missing parts are spelled out instead of dropped, so the line keeps three parts: status, "Betrag
// unbekannt", "Zahlungsart nicht angegeben". An amount of 0 cents is a known amount and is
// formatted, because the optional is tested and not its value.
QString nextStepVisitSummary(const VisitRecord &visit)
{
    const std::optional<PaymentMethod> payment = nextStepPayment(visit);
    return visit.status.germanLabel() + u" · "_s
        + (visit.amountCents ? Money::format(*visit.amountCents) : u"Betrag unbekannt"_s) + u" · "_s
        + (payment ? payment->germanLabel() : u"Zahlungsart nicht angegeben"_s);
}

// Fills only what each card has in common. Reason, refusal, missing fields and actions keep their
// defaults until the calling builder sets them.
IntakeNextStep nextStepCard(IntakeNextStep::Kind kind, const QString &title, const QString &systemImage,
                            StatusTone tone, const QString &detail)
{
    IntakeNextStep step;
    step.kind = kind;
    step.title = title;
    step.systemImage = systemImage;
    step.tone = tone;
    step.detail = detail;
    return step;
}

// These three decisions leave a linked booking's own card in place while they wait; make() adds a
// side note instead of showing the waiting card. Another action, or the same action in another
// state, gets the waiting card.
bool nextStepIsQuietLinkedDecision(const BookingIntakeRecord &record)
{
    if (record.state != IntakeStateValue::Linked || !record.decision)
        return false;
    const IntakeDecision::Action action = record.decision->action;
    return action == IntakeDecision::Action::Acknowledge || action == IntakeDecision::Action::AcceptSuggestion
        || action == IntakeDecision::Action::DismissSuggestion;
}

IntakeNextStep nextStepWaiting(const IntakeListItem &item)
{
    const QString label = IntakeNextStep::decisionLabel(item.record.decision);
    // Stuck is the harder case of waiting: the next sync alone does not carry the decision over,
    // so the text sends the user to the conflict settings and the tone changes from Attention to
    // Problem. Neither card carries a refusal, as nextStepRefusal() returns none while waiting.
    if (item.decisionStuck)
        return nextStepCard(IntakeNextStep::Kind::Waiting, u"Entscheidung nicht übertragen"_s,
                            u"exclamationmark.arrow.triangle.2.circlepath"_s, StatusTone::Problem,
                            u"Die Entscheidung („"_s + label
                                + u"“) ist beim Abgleich auf einen Konflikt gestoßen – unter Einstellungen → "
                                  u"Synchronisation → „Konflikte anzeigen“ lösen; erst danach führt der Server "
                                  u"sie aus."_s);
    return nextStepCard(IntakeNextStep::Kind::Waiting, u"Wartet auf Übertragung"_s, u"clock"_s,
                        StatusTone::Attention,
                        u"Die Entscheidung („"_s + label
                            + u"“) wird beim nächsten Abgleich vom Server ausgeführt. Bis dahin ist nichts weiter "
                              u"zu tun."_s);
}

IntakeNextStep nextStepAutomatic(const std::optional<QString> &refusal)
{
    IntakeNextStep step = nextStepCard(
        IntakeNextStep::Kind::Automatic, u"Wird automatisch zugeordnet"_s,
        u"gearshape.arrow.triangle.2.circlepath"_s, StatusTone::Neutral,
        u"Nichts zu tun – der Server ordnet diesen Termin beim nächsten Lauf zu. Sie können unten auch selbst "
        u"entscheiden."_s);
    // A booking can be queued for automatic assignment and still carry the refusal of an earlier
    // decision, so the card shows both.
    step.refusalReason = refusal;
    return step;
}

IntakeNextStep nextStepAssign(const IntakeListItem &item, const std::optional<QString> &refusal)
{
    const BookingIntakeRecord &record = item.record;
    std::optional<QString> customerName;
    // A snapshot that cannot be read leaves the name empty. hint() then treats the booking as one
    // without a customer name, which changes the text only for "owner_incomplete".
    if (const std::optional<BookingSnapshotView> snapshot = BookingSnapshotView::of(record.snapshot))
        customerName = snapshot->text(u"customerName"_s);
    IntakeNextStep step = nextStepCard(
        IntakeNextStep::Kind::Assign,
        record.state == IntakeStateValue::NeedsReview ? u"Prüfen und zuordnen"_s : u"Zuordnung wählen"_s,
        u"person.crop.circle.badge.questionmark"_s, StatusTone::Attention,
        IntakeNextStep::hint(record.reasonCode, customerName));
    step.refusalReason = refusal;
    // The refusal already names the cause when the server rejected for the booking's own reason.
    const bool sameCause = refusal && record.reasonCode
        && record.decisionResult->sliced(nextStepRejectedPrefix.size()) == *record.reasonCode;
    // With decisionResult "rejected:several_pets" and reasonCode "several_pets" the reason line is
    // left out, since the refusal already gives it. With reasonCode "name_only" the codes differ
    // and both lines appear.
    if (!sameCause)
        step.reason = nextStepReason(record);
    return step;
}

// Takes failed, reused and unrecognized states, and as its last branch the question whether an
// appointment is private. That branch is reached by NeedsReview without "salon" privacy, and by
// NeedsMatch when the item is not in the ToAssign section. A new state sent here without its own
// branch would get the private-or-salon text too.
IntakeNextStep nextStepProblem(const IntakeListItem &item, const std::optional<QString> &refusal)
{
    const IntakeState &state = item.record.state;
    IntakeNextStep step;
    if (state == IntakeStateValue::Error) {
        step = nextStepCard(IntakeNextStep::Kind::Problem, u"Übernahme fehlgeschlagen"_s,
                            u"exclamationmark.octagon"_s, StatusTone::Problem,
                            u"„Erneut zuordnen“ lässt den Server die Buchung noch einmal prüfen. Ist es kein "
                            u"Termin des Salons: „Kein Salonbesuch“."_s);
        step.actions = {IntakeNextStep::Action::retry(), IntakeNextStep::Action::dismiss()};
    } else if (state == IntakeStateValue::IdReused) {
        step = nextStepCard(IntakeNextStep::Kind::Problem, u"Nur zur Information"_s, u"info.circle"_s,
                            StatusTone::Neutral,
                            u"Der Kalender hat diese Buchungsnummer neu vergeben. Die bisherigen Karten bleiben "
                            u"unverändert; die neue Buchung wird nicht damit verknüpft. Nichts zu tun."_s);
    } else if (!state.isRecognized()) {
        // The heading is whatever label the state gives for its unknown value, and no action is
        // offered, because this app cannot tell which decision would fit the state.
        step = nextStepCard(IntakeNextStep::Kind::Problem, state.germanLabel(), u"questionmark.circle"_s,
                            StatusTone::Attention,
                            u"Diese App-Version kennt den Zustand nicht. Bitte die App aktualisieren – bis dahin "
                            u"ist hier nichts zu tun."_s);
    } else {
        step = nextStepCard(IntakeNextStep::Kind::Problem, u"Privat oder Salontermin?"_s,
                            u"questionmark.diamond"_s, StatusTone::Attention,
                            u"Den Termin im Online-Kalender eindeutig kennzeichnen – der Server übernimmt ihn dann "
                            u"automatisch. Ist es kein Termin des Salons: „Kein Salonbesuch“."_s);
        step.actions = {IntakeNextStep::Action::dismiss()};
    }
    // Set after the branches because each of them replaces the whole step; a reason assigned
    // earlier would be lost.
    step.reason = nextStepReason(item.record);
    step.refusalReason = refusal;
    return step;
}

IntakeNextStep nextStepLinked(const IntakeListItem &item, const std::optional<VisitRecord> &visit,
                              const std::optional<QString> &refusal)
{
    IntakeNextStep step;
    // The trash is checked before the sections, so a visit in the trash gets the restore text even
    // if the item is still listed under ToComplete.
    if (item.visitInTrash) {
        step = nextStepCard(IntakeNextStep::Kind::Done, u"Besuch im Papierkorb"_s, u"trash"_s, StatusTone::Neutral,
                            u"Der Besuch dieses Termins liegt im Papierkorb. Soll er ergänzt werden: zuerst im "
                            u"Papierkorb wiederherstellen – sonst ist nichts zu tun."_s);
    } else if (item.sections.contains(IntakeSection::ToComplete) && !visit) {
        // This branch must stay ahead of the next one, which reads *visit without checking it
        // again.
        step = nextStepCard(IntakeNextStep::Kind::Complete, u"Besuch noch nicht auf diesem Gerät"_s,
                            u"arrow.triangle.2.circlepath"_s, StatusTone::Neutral,
                            u"Der Besuch kommt mit dem nächsten Abgleich – danach hier „Besuch ergänzen“."_s);
    } else if (item.sections.contains(IntakeSection::ToComplete)) {
        step = nextStepCard(IntakeNextStep::Kind::Complete, u"Besuch ergänzen"_s, u"square.and.pencil"_s,
                            StatusTone::Neutral,
                            u"Kunde, Tier und Besuch sind angelegt. Im Besuch die tatsächliche Leistung, Dauer, "
                            u"Betrag und Zahlungsart eintragen und den Status auf „Abgeschlossen“ setzen."_s);
        // Only absent values count as missing. A visit with 45 minutes, an amount of 0 and payment
        // method "none" lists just "Zahlungsart": zero is a recorded amount, while
        // nextStepPayment() treats "none" as not recorded.
        if (!visit->durationMinutes)
            step.missing.append(u"Dauer"_s);
        if (!visit->amountCents)
            step.missing.append(u"Betrag"_s);
        if (!nextStepPayment(*visit))
            step.missing.append(u"Zahlungsart"_s);
        step.actions = {IntakeNextStep::Action::completeVisit(visit->id),
                        IntakeNextStep::Action::openVisit(visit->id)};
    } else if (visit) {
        step = nextStepCard(IntakeNextStep::Kind::Done, u"Erledigt"_s, u"checkmark.circle"_s, StatusTone::Ok,
                            u"Nichts mehr zu tun – Kunde, Tier und Besuch sind unten verlinkt."_s);
        step.reason = u"Besuch: "_s + nextStepVisitSummary(*visit);
    } else {
        // Linked and not waiting for completion, but no visit was passed in. The card is still
        // Done, and its text names both possible causes because they cannot be told apart here.
        step = nextStepCard(IntakeNextStep::Kind::Done, u"Erledigt"_s, u"checkmark.circle"_s, StatusTone::Ok,
                            u"Nichts mehr zu tun. Der Besuch ist auf diesem Gerät nicht vorhanden (im Papierkorb "
                            u"oder noch nicht abgeglichen)."_s);
    }
    step.refusalReason = refusal;
    return step;
}

// For bookings that were not taken over. The state label and a general text are set first and the
// branches replace them where more is known; OutOfRange, and NeedsReview with "salon" privacy,
// keep both defaults.
IntakeNextStep nextStepClosed(const IntakeListItem &item, const std::optional<QString> &refusal)
{
    const BookingIntakeRecord &record = item.record;
    const QString stateLabel = record.state.germanLabel();
    QString title = stateLabel;
    QString detail = u"Nicht übernommen. Nichts zu tun."_s;
    if (record.state == IntakeStateValue::IgnoredPrivate) {
        detail = u"Nicht übernommen – nur Nummer und Grund gespeichert. Nichts zu tun."_s;
    } else if (record.state == IntakeStateValue::Dismissed) {
        detail = u"Nicht übernommen – keine Karte angelegt. Nichts zu tun."_s;
    } else if (record.state == IntakeStateValue::Withdrawn) {
        // Comparing an optional with a string is false when the optional is empty, so a withdrawn
        // booking without a code ends in the last branch, which keeps the state label as its
        // heading.
        const std::optional<QString> &code = record.reasonCode;
        if (code == u"moved_to_future"_s) {
            title = u"Termin verschoben"_s;
            detail = u"Kein Besuch angelegt. Nach dem neuen Termin ordnet der Server ihn automatisch zu – nichts "
                     u"zu tun."_s;
        } else if (code == u"invalid_times"_s) {
            title = u"Zeiten im Kalender ungültig"_s;
            detail = u"Kein Besuch angelegt. Die Zeiten im Online-Kalender korrigieren – danach ordnet der Server "
                     u"ihn automatisch zu."_s;
        } else if (code == u"before_approved_range"_s) {
            title = u"Vor dem freigegebenen Zeitraum"_s;
            detail = u"Kein Besuch angelegt – der Termin liegt vor dem freigegebenen Zeitraum. Nichts zu tun."_s;
        } else {
            detail = u"Kein Besuch angelegt. Wird der Termin im Kalender wieder bestätigt, ordnet der Server ihn "
                     u"neu zu."_s;
        }
    }
    IntakeNextStep step = nextStepCard(IntakeNextStep::Kind::Closed, title, u"tray"_s, StatusTone::Neutral, detail);
    step.refusalReason = refusal;
    // No line repeats the heading.
    const std::optional<QString> reason = nextStepReason(record);
    // Both texts are compared because the heading may have been replaced above: for
    // "moved_to_future" the title is "Termin verschoben" and no longer the state label. A reason
    // equal to either one is left out.
    if (reason && *reason != stateLabel && *reason != title)
        step.reason = reason;
    return step;
}

IntakeNextStep nextStepByState(const IntakeListItem &item, const std::optional<VisitRecord> &visit,
                               const std::optional<QString> &refusal)
{
    // A stored state this app does not know has no enum value to switch on. nextStepProblem()
    // recognizes the same case and asks for an app update.
    const std::optional<IntakeStateValue> state = item.record.state.known();
    if (!state)
        return nextStepProblem(item, refusal);
    // Without a default label, compiler warnings can point here when a state is added. Captured is
    // listed only for completeness: make() handles it beforehand, as either the waiting or the
    // automatic card.
    switch (*state) {
    case IntakeStateValue::IgnoredPrivate:
    case IntakeStateValue::OutOfRange:
    case IntakeStateValue::Withdrawn:
    case IntakeStateValue::Dismissed:
        return nextStepClosed(item, refusal);
    case IntakeStateValue::Linked:
        return nextStepLinked(item, visit, refusal);
    case IntakeStateValue::NeedsReview:
        // A NeedsReview booking gets here only when it is not in the ToAssign section. If its
        // privacy is "salon", the question of private or salon is already answered and the closed
        // card is used; otherwise the problem card asks it.
        return item.record.privacy == u"salon"_s ? nextStepClosed(item, refusal) : nextStepProblem(item, refusal);
    case IntakeStateValue::Captured:
    case IntakeStateValue::NeedsMatch:
    case IntakeStateValue::Error:
    case IntakeStateValue::IdReused:
        break;
    }
    return nextStepProblem(item, refusal);
}

QStringList nextStepAlsoToCheck(const IntakeListItem &item)
{
    const BookingIntakeRecord &record = item.record;
    QStringList points;
    // A changed source is listed even without a stored cause; the code "changed" then supplies the
    // text.
    if (record.sourceChanged)
        points.append(IntakeTexts::reason(record.changeReason.value_or(u"changed"_s)));
    // One open suggestion reads "1 Vorschlag", three read "3 Vorschläge", and none adds no line.
    if (const qsizetype open = record.openSuggestions().size(); open > 0)
        points.append(QString::number(open) + (open == 1 ? u" Vorschlag"_s : u" Vorschläge"_s));
    // The differing facts share one line, in the order they are stored. Labels are not merged, so
    // two facts of the same kind name it twice.
    if (!item.proposedFacts.isEmpty()) {
        QStringList labels;
        for (const PetFactRecord &fact : item.proposedFacts)
            labels.append(fact.kind.germanLabel());
        points.append(u"Abweichung bei "_s + labels.join(u", "_s));
    }
    return points;
}

} // namespace

IntakeNextStep IntakeNextStep::make(const IntakeListItem &item, const std::optional<VisitRecord> &visit)
{
    const BookingIntakeRecord &record = item.record;
    const bool waiting = item.waitingForTransfer();
    const bool quietDecision = nextStepIsQuietLinkedDecision(record);
    const std::optional<QString> refusal = nextStepRefusal(item);

    IntakeNextStep step;
    // The order decides. A waiting decision comes before the state, so a captured booking with one
    // shows the waiting card, not the automatic one. The ToAssign section comes before the state
    // switch, so an item listed there gets the assign card whatever its state.
    if (waiting && !quietDecision)
        step = nextStepWaiting(item);
    else if (!waiting && record.state == IntakeStateValue::Captured)
        step = nextStepAutomatic(refusal);
    else if (item.sections.contains(IntakeSection::ToAssign))
        step = nextStepAssign(item, refusal);
    else
        step = nextStepByState(item, visit, refusal);

    // The builders return a whole step, so the side notes are added only once the card has been
    // chosen.
    step.alsoToCheck = nextStepAlsoToCheck(item);
    // An acknowledgement or suggestion decision on its way leaves the linked step in charge.
    if (waiting && quietDecision) {
        const QString label = decisionLabel(record.decision);
        // Placed ahead of the other notes, so the user's own pending decision is read first. A
        // stuck one names the place to resolve the conflict, since the linked card itself says
        // nothing about it.
        step.alsoToCheck.prepend(item.decisionStuck
                                     ? u"„"_s + label + u"“: Konflikt beim Abgleich – unter Einstellungen → "
                                                        u"Synchronisation lösen"_s
                                     : u"„"_s + label + u"“ wartet auf Übertragung"_s);
    }
    return step;
}

// Picks the kind of candidate card that fits the reason: "visit_same_day" gives Visit,
// "species_unknown" gives Pet, "several_clients" gives Client. A missing or unlisted code, such as
// "invalid_times", gives none, so callers must handle an empty result.
std::optional<IntakeCandidateCard::Kind> IntakeNextStep::preferredCandidate(const std::optional<QString> &reasonCode)
{
    if (nextStepCodeIn(reasonCode, {u"visit_same_day"}))
        return IntakeCandidateCard::Kind::Visit;
    if (nextStepCodeIn(reasonCode, {u"several_pets", u"existing_pet", u"pet_sex_differs", u"pet_species_unknown_in_crm",
                                    u"pet_name_missing", u"species_unknown", u"sex_unrecognized"}))
        return IntakeCandidateCard::Kind::Pet;
    if (nextStepCodeIn(reasonCode, {u"name_only", u"contact_only", u"name_and_contact_differ",
                                    u"shared_contact_or_name", u"several_clients", u"owner_incomplete"}))
        return IntakeCandidateCard::Kind::Client;
    return std::nullopt;
}

// The code groups are close to those of preferredCandidate() but split more finely:
// "pet_name_missing" and "several_pets" both prefer a pet there, yet need different advice here. A
// new code should be considered in both functions.
QString IntakeNextStep::hint(const std::optional<QString> &reasonCode, const std::optional<QString> &customerName)
{
    if (nextStepCodeIn(reasonCode, {u"name_only", u"contact_only", u"name_and_contact_differ",
                                    u"shared_contact_or_name", u"several_clients"}))
        return u"Passenden Kunden aus der Kartei wählen – oder bewusst einen neuen Kunden anlegen."_s;
    if (nextStepCodeIn(reasonCode, {u"several_pets", u"existing_pet", u"pet_sex_differs", u"pet_species_unknown_in_crm"}))
        return u"Das passende Tier wählen („Dieses Tier verwenden“) – ein zweites Tier gleichen Namens legt der "
               u"Server nicht an."_s;
    if (nextStepCodeIn(reasonCode, {u"visit_same_day"}))
        return u"Mit dem vorhandenen Besuch verknüpfen – ein zweiter Besuch für diesen Tag wird nicht angelegt."_s;
    if (nextStepCodeIn(reasonCode, {u"pet_name_missing", u"species_unknown", u"sex_unrecognized"}))
        return u"Ein vorhandenes Tier wählen (Kunde → Tier) – aus dieser Buchung kann kein neues Tier angelegt "
               u"werden."_s;
    if (nextStepCodeIn(reasonCode, {u"invalid_times"}))
        return u"Die Zeiten im Online-Kalender korrigieren – oder „Kein Salonbesuch“."_s;
    if (nextStepCodeIn(reasonCode, {u"owner_incomplete"})) {
        // A name made only of spaces counts as missing, because the text for a named customer
        // offers to create a new client, and the other one says this is not possible without a
        // name.
        if (customerName && !customerName->trimmed().isEmpty())
            return u"Ohne Telefon oder E-Mail in der Buchung ordnet der Server nicht selbst zu – passenden Kunden "
                   u"wählen oder bewusst „Neuen Kunden anlegen“."_s;
        return u"Einen vorhandenen Kunden wählen – ohne Kundennamen kann kein neuer Kunde angelegt werden."_s;
    }
    // Reached by a missing code as well as by one not listed above, so the assign card has an
    // explanation in either case.
    return u"Passende Karte aus der Kartei wählen – oder bewusst neu anlegen."_s;
}

QString IntakeNextStep::decisionLabel(const std::optional<IntakeDecision> &decision)
{
    // The label is put between quotation marks in longer sentences, so a missing decision gives a
    // dash instead of leaving the quotes empty.
    if (!decision)
        return u"–"_s;
    switch (decision->action) {
    case IntakeDecision::Action::UseClient:
        return u"Vorhandenen Kunden verwenden"_s;
    case IntakeDecision::Action::CreateClient:
        return u"Neuen Kunden anlegen"_s;
    case IntakeDecision::Action::LinkVisit:
        return u"Mit Besuch verknüpfen"_s;
    case IntakeDecision::Action::Dismiss:
        return u"Kein Salonbesuch"_s;
    case IntakeDecision::Action::Retry:
        return u"Erneut zuordnen"_s;
    case IntakeDecision::Action::Acknowledge:
        return u"Gesehen"_s;
    case IntakeDecision::Action::AcceptSuggestion:
        return u"Übernehmen"_s;
    case IntakeDecision::Action::DismissSuggestion:
        return u"Behalten"_s;
    }
    // Reached only by a value outside the listed actions, for which the label is empty.
    return {};
}
