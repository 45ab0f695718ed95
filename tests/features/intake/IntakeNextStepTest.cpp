/*
 * Checks how one intake booking, plus an optional visit, becomes the next step shown to the user:
 * its kind, title, icon, tone, reason, detail text, actions and further points. Tests describe a
 * booking with a few named values, turn it into a list item with nextStepItem(), and pass that to
 * Step::make() with a visit or nothing. Larger groups of states run as tables whose row name is
 * printed on failure. The last tests call the helpers for hints, preferred candidates and decision
 * labels directly. No window or store is involved, and the tests share no state.
 */
#include "features/intake/IntakeNextStep.h"

#include "domain/intake/IntakeOverview.h"
#include "domain/visits/VisitRecord.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Step = IntakeNextStep;
using Action = IntakeNextStep::Action;

// Short description of a booking for nextStepItem(). The defaults give a captured salon booking
// with empty booking data and no decision, so a test names only what differs. Designated
// initialisers must follow the declaration order, so moving a field can break the tests that name
// several of them.
struct NextStepBooking
{
    QString state = u"captured"_s;
    std::optional<QString> reasonCode = std::nullopt;
    QString privacy = u"salon"_s;
    /** The customer name of the booking data; no booking data at all when false. */
    bool snapshot = true;
    // Empty means the booking data exists but has no customerName key, which is a different case
    // from having no booking data. Has no effect when snapshot is false.
    std::optional<QString> customerName = std::nullopt;
    std::optional<IntakeDecision::Action> decision = std::nullopt;
    // The server's answer as raw text, such as "rejected:client_missing". Empty together with a
    // set decision stands for a decision that has not been answered yet.
    std::optional<QString> decisionResult = std::nullopt;
    bool queued = false;
    // Used together with queued in these tests: the decision is still in the outbox, but its
    // transfer has run into a conflict.
    bool stuck = false;
    bool visitNeedsCompletion = false;
    bool visitInTrash = false;
};

// Builds the list item by hand, without a repository, so a test can combine values freely, for
// example a queued decision on top of an older refusal.
IntakeListItem nextStepItem(const NextStepBooking &booking)
{
    IntakeListItem item;
    BookingIntakeRecord &record = item.record;
    // Goes through the raw text instead of an enum value, which lets a test pass a state the app
    // does not know, such as "teleported".
    record.state = IntakeState::fromRawValue(booking.state);
    record.reasonCode = booking.reasonCode;
    record.privacy = booking.privacy;
    // With snapshot true and no name the record gets an empty object, not nothing. The step
    // depends on that difference: a needs_review salon booking is to be assigned with an empty
    // object, but closed without booking data.
    if (booking.snapshot) {
        JSONValue::Object data;
        if (booking.customerName)
            data[u"customerName"_s] = JSONValue::fromString(*booking.customerName);
        record.snapshot = JSONValue::fromObject(data);
    }
    if (booking.decision) {
        IntakeDecision decision;
        // A fresh id for each item; no test here compares it.
        decision.requestID = QUuid::createUuid();
        decision.action = *booking.decision;
        record.decision = decision;
    }
    record.decisionResult = booking.decisionResult;
    item.decisionQueued = booking.queued;
    item.decisionStuck = booking.stuck;
    item.visitInTrash = booking.visitInTrash;
    // Comes after the record is filled in, because the sections are worked out by the record
    // itself. This is the only way visitNeedsCompletion reaches the item.
    item.sections = record.sections(booking.visitNeedsCompletion, false);
    return item;
}

// A visit with amount, duration and payment method all set, so nothing is left to complete. Tests
// reset single fields to make gaps. Each call creates a new id, so a test that compares ids has to
// keep the visit it passed in.
VisitRecord nextStepVisit()
{
    VisitRecord visit;
    visit.id = QUuid::createUuid();
    visit.status = VisitStatusValue::Completed;
    visit.amountCents = 4500;
    visit.durationMinutes = 60;
    visit.paymentMethod = PaymentMethodValue::Cash;
    return visit;
}

TEST(IntakeNextStepTest, CapturedIsAutomaticUntilADecisionWaits)
{
    // No decision and no visit: the server is expected to assign the booking on its own, so the
    // step offers no action.
    const Step automatic = Step::make(nextStepItem({}), std::nullopt);
    EXPECT_EQ(automatic.kind, Step::Kind::Automatic);
    EXPECT_EQ(automatic.title, u"Wird automatisch zugeordnet"_s);
    EXPECT_EQ(automatic.systemImage, u"gearshape.arrow.triangle.2.circlepath"_s);
    EXPECT_EQ(automatic.tone, StatusTone::Neutral);
    EXPECT_TRUE(automatic.actions.isEmpty());

    // The state is still captured; the queued decision alone moves the step from automatic to
    // waiting, and the detail quotes the decision's label.
    const Step waiting = Step::make(
        nextStepItem({.decision = IntakeDecision::Action::UseClient, .queued = true}), std::nullopt);
    EXPECT_EQ(waiting.kind, Step::Kind::Waiting);
    EXPECT_EQ(waiting.title, u"Wartet auf Übertragung"_s);
    EXPECT_EQ(waiting.systemImage, u"clock"_s);
    EXPECT_EQ(waiting.tone, StatusTone::Attention);
    EXPECT_EQ(waiting.detail, u"Die Entscheidung („Vorhandenen Kunden verwenden“) wird beim nächsten Abgleich vom "
                              u"Server ausgeführt. Bis dahin ist nichts weiter zu tun."_s);

    // stuck takes precedence over the plain waiting text and raises the tone from attention to
    // problem.
    const Step stuck = Step::make(
        nextStepItem({.decision = IntakeDecision::Action::UseClient, .queued = true, .stuck = true}), std::nullopt);
    EXPECT_EQ(stuck.title, u"Entscheidung nicht übertragen"_s);
    EXPECT_EQ(stuck.tone, StatusTone::Problem);
    EXPECT_TRUE(stuck.detail.startsWith(u"Die Entscheidung („Vorhandenen Kunden verwenden“) ist beim Abgleich"_s));
}

TEST(IntakeNextStepTest, ADecisionWithoutAnswerWaitsAndHidesAnOldRefusal)
{
    // Not in the outbox any more, but the server has not answered yet.
    const Step unanswered = Step::make(
        nextStepItem({.state = u"needs_match"_s, .decision = IntakeDecision::Action::CreateClient}), std::nullopt);
    // The decision has no result, so the step waits even though nothing is queued. Without this
    // the user would be asked to assign the booking a second time.
    EXPECT_EQ(unanswered.kind, Step::Kind::Waiting);
    EXPECT_EQ(unanswered.refusalReason, std::nullopt);

    // The stored result belongs to an earlier attempt. A newer decision is in the outbox, so the
    // old refusal must not be shown beside it.
    const Step queuedOverRefusal = Step::make(nextStepItem({.state = u"needs_match"_s,
                                                            .decision = IntakeDecision::Action::CreateClient,
                                                            .decisionResult = u"rejected:client_missing"_s,
                                                            .queued = true}),
                                              std::nullopt);
    EXPECT_EQ(queuedOverRefusal.kind, Step::Kind::Waiting);
    EXPECT_EQ(queuedOverRefusal.refusalReason, std::nullopt);
}

TEST(IntakeNextStepTest, AQuietDecisionOnALinkedBookingLeavesTheLinkedStep)
{
    // Accepting a suggestion does not change what a linked booking needs next. The step therefore
    // stays "Erledigt", and the pending transfer only appears among the further points.
    NextStepBooking booking{.state = u"linked"_s, .decision = IntakeDecision::Action::AcceptSuggestion, .queued = true};
    const Step waiting = Step::make(nextStepItem(booking), nextStepVisit());
    EXPECT_EQ(waiting.title, u"Erledigt"_s);
    EXPECT_EQ(waiting.alsoToCheck, QStringList{u"„Übernehmen“ wartet auf Übertragung"_s});

    // The same booking with a conflict: the further point changes its wording and tells the user
    // where to resolve it.
    booking.stuck = true;
    const Step stuck = Step::make(nextStepItem(booking), nextStepVisit());
    EXPECT_EQ(stuck.alsoToCheck,
              QStringList{u"„Übernehmen“: Konflikt beim Abgleich – unter Einstellungen → Synchronisation lösen"_s});
}

TEST(IntakeNextStepTest, Assignment)
{
    const QString clientHint = u"Passenden Kunden aus der Kartei wählen – oder bewusst einen neuen Kunden anlegen."_s;
    const QString petHint = u"Das passende Tier wählen („Dieses Tier verwenden“) – ein zweites Tier gleichen Namens "
                            u"legt der Server nicht an."_s;
    const QString namedOwnerHint = u"Ohne Telefon oder E-Mail in der Buchung ordnet der Server nicht selbst zu – "
                                   u"passenden Kunden wählen oder bewusst „Neuen Kunden anlegen“."_s;
    const QString unnamedOwnerHint =
        u"Einen vorhandenen Kunden wählen – ohne Kundennamen kann kein neuer Kunde angelegt werden."_s;
    // One row per way into the assign step. Rows are filled by position, so the field order
    // matters. reason is why the booking needs a person, refusal is why the server turned down the
    // last decision.
    struct Case
    {
        const char *name;
        NextStepBooking booking;
        QString title;
        std::optional<QString> reason;
        QString detail;
        std::optional<QString> refusal;
    };
    // A refusal hides the reason only when both have the same code: several_clients refused with
    // "rejected:several_clients" shows the text once, as the refusal, while
    // "rejected:client_missing" shows both. For owner_incomplete the hint depends on the customer
    // name, and a name of only a space and a line break counts as none, because no new client can
    // be created from it.
    const QList<Case> cases = {
        {"several pets", {.state = u"needs_match"_s, .reasonCode = u"several_pets"_s},
         u"Zuordnung wählen"_s, u"Mehrere passende Tiere"_s, petHint, std::nullopt},
        {"refused for its own reason",
         {.state = u"needs_match"_s, .reasonCode = u"several_clients"_s,
          .decision = IntakeDecision::Action::UseClient, .decisionResult = u"rejected:several_clients"_s},
         u"Zuordnung wählen"_s, std::nullopt, clientHint, u"Mehrere passende Kunden"_s},
        {"refused for another reason",
         {.state = u"needs_match"_s, .reasonCode = u"several_clients"_s,
          .decision = IntakeDecision::Action::UseClient, .decisionResult = u"rejected:client_missing"_s},
         u"Zuordnung wählen"_s, u"Mehrere passende Kunden"_s, clientHint, u"Kunde nicht gefunden"_s},
        {"owner incomplete, named",
         {.state = u"needs_match"_s, .reasonCode = u"owner_incomplete"_s, .customerName = u"Erika Muster"_s},
         u"Zuordnung wählen"_s, u"Kundendaten unvollständig"_s, namedOwnerHint, std::nullopt},
        {"owner incomplete, blank name",
         {.state = u"needs_match"_s, .reasonCode = u"owner_incomplete"_s, .customerName = u" \n"_s},
         u"Zuordnung wählen"_s, u"Kundendaten unvollständig"_s, unnamedOwnerHint, std::nullopt},
        {"no reason code",
         {.state = u"needs_match"_s},
         u"Zuordnung wählen"_s, std::nullopt,
         u"Passende Karte aus der Kartei wählen – oder bewusst neu anlegen."_s, std::nullopt},
        {"salon review with booking data", {.state = u"needs_review"_s, .reasonCode = u"privat_unklar"_s},
         u"Prüfen und zuordnen"_s, u"Unklar, ob privat – bitte prüfen"_s,
         u"Passende Karte aus der Kartei wählen – oder bewusst neu anlegen."_s, std::nullopt},
    };
    // Kind, icon, tone and the empty action list are the same for all rows, so they are written
    // here and not in the table.
    for (const Case &c : cases) {
        const Step step = Step::make(nextStepItem(c.booking), std::nullopt);
        EXPECT_EQ(step.kind, Step::Kind::Assign) << c.name;
        EXPECT_EQ(step.title, c.title) << c.name;
        EXPECT_EQ(step.systemImage, u"person.crop.circle.badge.questionmark"_s) << c.name;
        EXPECT_EQ(step.tone, StatusTone::Attention) << c.name;
        EXPECT_EQ(step.reason, c.reason) << c.name;
        EXPECT_EQ(step.detail, c.detail) << c.name;
        EXPECT_EQ(step.refusalReason, c.refusal) << c.name;
        EXPECT_TRUE(step.actions.isEmpty()) << c.name;
    }
}

TEST(IntakeNextStepTest, AssignmentFallsBackToTheChangeReason)
{
    IntakeListItem item = nextStepItem({.state = u"needs_match"_s});
    // The item has no reason code, so the change reason takes its place. With neither, the reason
    // stays empty, as the "no reason code" row above shows.
    item.record.changeReason = u"owner_or_animal_changed"_s;
    EXPECT_EQ(Step::make(item, std::nullopt).reason, u"Kunde oder Tier in der Buchung geändert"_s);
}

TEST(IntakeNextStepTest, OwnerHintNeedsBookingDataThatIsAnObject)
{
    IntakeListItem item = nextStepItem({.state = u"needs_match"_s, .reasonCode = u"owner_incomplete"_s});
    // Booking data that is a bare string holds no customerName, even if its text looks like a
    // name. The hint must be the one for an unnamed owner.
    item.record.snapshot = JSONValue::fromString(u"Erika Muster"_s);
    EXPECT_EQ(Step::make(item, std::nullopt).detail,
              u"Einen vorhandenen Kunden wählen – ohne Kundennamen kann kein neuer Kunde angelegt werden."_s);
}

TEST(IntakeNextStepTest, ProblemsAndClosedBookings)
{
    // Unlike the assignment table, kind, icon, tone and actions differ per row here. detailStart
    // holds only the beginning of the detail text, so the rest can be reworded without touching
    // the table.
    struct Case
    {
        const char *name;
        NextStepBooking booking;
        Step::Kind kind;
        QString title;
        QString systemImage;
        StatusTone tone;
        std::optional<QString> reason;
        QString detailStart;
        QList<Action> actions;
    };
    // Three rules run through the rows. A reason that would repeat the title is left out:
    // out_of_range with before_approved_range has that text as its title and no reason. For
    // withdrawn bookings the reason code picks the title, with a general one when there is no
    // code. needs_review splits by privacy and booking data: unclear privacy asks whether the
    // booking is private, while a salon booking without data is closed.
    const QList<Case> cases = {
        {"error", {.state = u"error"_s}, Step::Kind::Problem, u"Übernahme fehlgeschlagen"_s,
         u"exclamationmark.octagon"_s, StatusTone::Problem, std::nullopt, u"„Erneut zuordnen“"_s,
         {Action::retry(), Action::dismiss()}},
        {"id reused", {.state = u"id_reused"_s, .reasonCode = u"source_id_reused"_s}, Step::Kind::Problem,
         u"Nur zur Information"_s, u"info.circle"_s, StatusTone::Neutral, u"Buchungsnummer wurde neu vergeben"_s,
         u"Der Kalender hat"_s, {}},
        {"unrecognised", {.state = u"teleported"_s}, Step::Kind::Problem, u"Unbekannter Zustand (teleported)"_s,
         u"questionmark.circle"_s, StatusTone::Attention, std::nullopt, u"Diese App-Version"_s, {}},
        {"private or salon", {.state = u"needs_review"_s, .privacy = u"unclear"_s, .snapshot = false},
         Step::Kind::Problem, u"Privat oder Salontermin?"_s, u"questionmark.diamond"_s, StatusTone::Attention,
         std::nullopt, u"Den Termin im Online-Kalender"_s, {Action::dismiss()}},
        {"salon review without booking data", {.state = u"needs_review"_s, .snapshot = false}, Step::Kind::Closed,
         u"Prüfung nötig"_s, u"tray"_s, StatusTone::Neutral, std::nullopt, u"Nicht übernommen. Nichts zu tun."_s, {}},
        {"out of range repeats no heading",
         {.state = u"out_of_range"_s, .reasonCode = u"before_approved_range"_s}, Step::Kind::Closed,
         u"Vor dem freigegebenen Zeitraum"_s, u"tray"_s, StatusTone::Neutral, std::nullopt,
         u"Nicht übernommen. Nichts zu tun."_s, {}},
        {"private", {.state = u"ignored_private"_s, .reasonCode = u"animal_name_privat"_s}, Step::Kind::Closed,
         u"Privater Termin (nicht übernommen)"_s, u"tray"_s, StatusTone::Neutral,
         u"Im Kalender als privat gekennzeichnet"_s, u"Nicht übernommen – nur Nummer"_s, {}},
        {"dismissed repeats no state label", {.state = u"dismissed"_s, .reasonCode = u"no_salon_visit"_s},
         Step::Kind::Closed, u"Kein Salonbesuch"_s, u"tray"_s, StatusTone::Neutral, std::nullopt,
         u"Nicht übernommen – keine Karte"_s, {}},
        {"moved", {.state = u"withdrawn"_s, .reasonCode = u"moved_to_future"_s}, Step::Kind::Closed,
         u"Termin verschoben"_s, u"tray"_s, StatusTone::Neutral, u"Termin in die Zukunft verschoben"_s,
         u"Kein Besuch angelegt. Nach dem neuen Termin"_s, {}},
        {"invalid times", {.state = u"withdrawn"_s, .reasonCode = u"invalid_times"_s}, Step::Kind::Closed,
         u"Zeiten im Kalender ungültig"_s, u"tray"_s, StatusTone::Neutral, u"Zeiten der Buchung ungültig"_s,
         u"Kein Besuch angelegt. Die Zeiten"_s, {}},
        {"withdrawn before range", {.state = u"withdrawn"_s, .reasonCode = u"before_approved_range"_s},
         Step::Kind::Closed, u"Vor dem freigegebenen Zeitraum"_s, u"tray"_s, StatusTone::Neutral, std::nullopt,
         u"Kein Besuch angelegt – der Termin"_s, {}},
        {"withdrawn otherwise", {.state = u"withdrawn"_s}, Step::Kind::Closed,
         u"Im Kalender nicht mehr bestätigt"_s, u"tray"_s, StatusTone::Neutral, std::nullopt,
         u"Kein Besuch angelegt. Wird der Termin"_s, {}},
    };
    for (const Case &c : cases) {
        const Step step = Step::make(nextStepItem(c.booking), std::nullopt);
        EXPECT_EQ(step.kind, c.kind) << c.name;
        EXPECT_EQ(step.title, c.title) << c.name;
        EXPECT_EQ(step.systemImage, c.systemImage) << c.name;
        EXPECT_EQ(step.tone, c.tone) << c.name;
        EXPECT_EQ(step.reason, c.reason) << c.name;
        // Prints the actual text as well, since a failed startsWith() would otherwise report only
        // false.
        EXPECT_TRUE(step.detail.startsWith(c.detailStart)) << c.name << ": " << step.detail.toStdString();
        EXPECT_EQ(step.actions, c.actions) << c.name;
        EXPECT_TRUE(step.missing.isEmpty()) << c.name;
    }
}

// A closed booking can still have a refused decision, and the user should see why it failed. In
// "state_dismissed" the part after "state_" is a state, shown with that state's label, the same
// "Kein Salonbesuch" that titles a dismissed booking.
TEST(IntakeNextStepTest, AClosedStepCarriesTheRefusal)
{
    const Step step = Step::make(nextStepItem({.state = u"dismissed"_s,
                                               .decision = IntakeDecision::Action::Retry,
                                               .decisionResult = u"rejected:state_dismissed"_s}),
                                 std::nullopt);
    EXPECT_EQ(step.refusalReason, u"Nicht möglich im Zustand „Kein Salonbesuch“"_s);
}

TEST(IntakeNextStepTest, LinkedBookings)
{
    // The code new_client explains how the booking was linked but asks nothing of the user, so the
    // steps below are expected not to show it as a reason.
    const NextStepBooking toComplete{.state = u"linked"_s, .reasonCode = u"new_client"_s,
                                     .visitNeedsCompletion = true};
    // Only duration and payment method are removed; the amount of 4500 stays. That is why exactly
    // "Dauer" and "Zahlungsart" are expected as missing, in that order.
    VisitRecord incomplete = nextStepVisit();
    incomplete.durationMinutes.reset();
    incomplete.paymentMethod.reset();

    const Step complete = Step::make(nextStepItem(toComplete), incomplete);
    EXPECT_EQ(complete.kind, Step::Kind::Complete);
    EXPECT_EQ(complete.title, u"Besuch ergänzen"_s);
    EXPECT_EQ(complete.systemImage, u"square.and.pencil"_s);
    EXPECT_EQ(complete.reason, std::nullopt);
    EXPECT_EQ(complete.missing, (QStringList{u"Dauer"_s, u"Zahlungsart"_s}));
    EXPECT_EQ(complete.actions,
              (QList<Action>{Action::completeVisit(incomplete.id), Action::openVisit(incomplete.id)}));

    // The booking says its visit needs completing, but there is no visit to open. The kind stays
    // Complete, yet there can be no actions and no list of missing fields.
    const Step notHere = Step::make(nextStepItem(toComplete), std::nullopt);
    EXPECT_EQ(notHere.kind, Step::Kind::Complete);
    EXPECT_EQ(notHere.title, u"Besuch noch nicht auf diesem Gerät"_s);
    EXPECT_TRUE(notHere.actions.isEmpty());
    EXPECT_TRUE(notHere.missing.isEmpty());

    NextStepBooking trashed = toComplete;
    // The trash wins over the need for completion: visitNeedsCompletion is still true in this
    // copy, but the step is done.
    trashed.visitInTrash = true;
    const Step inTrash = Step::make(nextStepItem(trashed), std::nullopt);
    EXPECT_EQ(inTrash.kind, Step::Kind::Done);
    EXPECT_EQ(inTrash.title, u"Besuch im Papierkorb"_s);
    EXPECT_EQ(inTrash.systemImage, u"trash"_s);

    const NextStepBooking done{.state = u"linked"_s, .reasonCode = u"new_client"_s};
    const Step withVisit = Step::make(nextStepItem(done), nextStepVisit());
    EXPECT_EQ(withVisit.kind, Step::Kind::Done);
    EXPECT_EQ(withVisit.title, u"Erledigt"_s);
    EXPECT_EQ(withVisit.tone, StatusTone::Ok);
    // Joins status, amount and payment method. The visit's 4500 cents become "45,00 €".
    EXPECT_EQ(withVisit.reason, u"Besuch: Abgeschlossen · 45,00 € · Bar"_s);
    EXPECT_EQ(withVisit.detail, u"Nichts mehr zu tun – Kunde, Tier und Besuch sind unten verlinkt."_s);

    // Empty amount and payment method are spelled out as unknown instead of being dropped or shown
    // as zero. The booking itself is not marked as needing completion, so the step is still done.
    VisitRecord unknownPayment = nextStepVisit();
    unknownPayment.amountCents.reset();
    unknownPayment.paymentMethod.reset();
    unknownPayment.status = VisitStatusValue::NoShow;
    EXPECT_EQ(Step::make(nextStepItem(done), unknownPayment).reason,
              u"Besuch: Nicht erschienen · Betrag unbekannt · Zahlungsart nicht angegeben"_s);

    // Without a visit there is nothing to summarise, so the reason is empty and the detail
    // explains why the visit may be absent.
    const Step withoutVisit = Step::make(nextStepItem(done), std::nullopt);
    EXPECT_EQ(withoutVisit.reason, std::nullopt);
    EXPECT_EQ(withoutVisit.detail, u"Nichts mehr zu tun. Der Besuch ist auf diesem Gerät nicht vorhanden (im "
                                   u"Papierkorb oder noch nicht abgeglichen)."_s);
}

TEST(IntakeNextStepTest, FurtherPointsInOrder)
{
    IntakeListItem item = nextStepItem({.state = u"linked"_s});
    item.record.sourceChanged = true;
    // Only open suggestions count: three of these four are open, which gives "3 Vorschläge". The
    // accepted one sits second, so it must be skipped and not just cut off at the end.
    for (const QString &state : {u"open"_s, u"accepted"_s, u"open"_s, u"open"_s}) {
        IntakeSuggestion suggestion;
        suggestion.state = state;
        item.record.suggestions.append(suggestion);
    }
    PetFactRecord weight;
    weight.kind = PetFactKindValue::Weight;
    // Two facts of the same kind are listed twice, "Gewicht, Gewicht"; the text is not reduced to
    // distinct kinds.
    item.proposedFacts = {weight, weight};
    EXPECT_EQ(Step::make(item, std::nullopt).alsoToCheck,
              (QStringList{u"Termin im Kalender geändert"_s, u"3 Vorschläge"_s, u"Abweichung bei Gewicht, Gewicht"_s}));

    // A known change reason replaces the general text about a changed booking, although
    // sourceChanged is still true.
    item.record.changeReason = u"became_private"_s;
    // Keeps the first suggestion, which is open, to check the singular form. With the facts
    // cleared as well, their entry disappears instead of staying empty.
    item.record.suggestions.resize(1);
    item.proposedFacts.clear();
    EXPECT_EQ(Step::make(item, std::nullopt).alsoToCheck,
              (QStringList{u"Termin wurde privat"_s, u"1 Vorschlag"_s}));
}

// Checks the two lookups by reason code together, because the candidate kind put first and the
// hint should point the user to the same kind of card.
TEST(IntakeNextStepTest, PreferredCandidateAndHintByReasonCode)
{
    using K = IntakeCandidateCard::Kind;
    struct Case
    {
        std::optional<QString> code;
        std::optional<K> kind;
        QString hintStart;
    };
    // A code can have its own hint without a preferred kind, as invalid_times does. Matching is
    // case-sensitive: "SEVERAL_PETS" is treated like an unknown code and gets the same general
    // hint as no code.
    const QList<Case> cases = {
        {u"visit_same_day"_s, K::Visit, u"Mit dem vorhandenen Besuch verknüpfen"_s},
        {u"pet_sex_differs"_s, K::Pet, u"Das passende Tier wählen"_s},
        {u"sex_unrecognized"_s, K::Pet, u"Ein vorhandenes Tier wählen (Kunde → Tier)"_s},
        {u"name_and_contact_differ"_s, K::Client, u"Passenden Kunden aus der Kartei wählen"_s},
        {u"owner_incomplete"_s, K::Client, u"Einen vorhandenen Kunden wählen"_s},
        {u"invalid_times"_s, std::nullopt, u"Die Zeiten im Online-Kalender korrigieren – oder „Kein Salonbesuch“."_s},
        {u"SEVERAL_PETS"_s, std::nullopt, u"Passende Karte aus der Kartei wählen"_s},
        {std::nullopt, std::nullopt, u"Passende Karte aus der Kartei wählen – oder bewusst neu anlegen."_s},
    };
    for (const Case &c : cases) {
        const std::string name = c.code.value_or(u"(none)"_s).toStdString();
        EXPECT_EQ(Step::preferredCandidate(c.code), c.kind) << name;
        // The second argument is empty in every row, so owner_incomplete is expected to give the
        // wording for a booking without a customer name.
        EXPECT_TRUE(Step::hint(c.code, std::nullopt).startsWith(c.hintStart)) << name;
    }
}

TEST(IntakeNextStepTest, DecisionLabels)
{
    // No decision gives a dash instead of empty text.
    EXPECT_EQ(Step::decisionLabel(std::nullopt), u"–"_s);
    IntakeDecision decision;
    decision.action = IntakeDecision::Action::DismissSuggestion;
    EXPECT_EQ(Step::decisionLabel(decision), u"Behalten"_s);
    decision.action = IntakeDecision::Action::LinkVisit;
    EXPECT_EQ(Step::decisionLabel(decision), u"Mit Besuch verknüpfen"_s);
}

} // namespace
