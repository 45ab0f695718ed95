/*
 * Translates server codes into German sentences in two steps: an exact search in a table, then
 * tests for prefixes. Rejections search their own table first, then treat state codes through
 * IntakeState, and hand what is left to reason(), so they can also use the reason table and its
 * prefixes. Matching is case-sensitive throughout.
 */
#include "domain/intake/IntakeTexts.h"

#include "domain/intake/IntakeState.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct IntakeTextsEntry
{
    QStringView code;
    QStringView text;
};

// Each code appears once, so the order of rows has no effect. A row here wins over the prefix
// rules in reason(), which lets a single "invalid_" code have its own sentence.
constexpr IntakeTextsEntry intakeTextsReasons[] = {
    {u"new_client", u"Neuer Kunde angelegt"},
    {u"existing_pet", u"Vorhandenes Tier erkannt"},
    {u"new_pet", u"Neues Tier beim vorhandenen Kunden"},
    {u"linked_existing", u"Mit vorhandenem Besuch verbunden"},
    {u"decided_new_client", u"Neuer Kunde (Entscheidung)"},
    {u"decided_existing_client", u"Vorhandener Kunde (Entscheidung)"},
    {u"decided_link_visit", u"Mit Besuch verknüpft (Entscheidung)"},
    {u"name_only", u"Nur der Name passt – bitte Kunden wählen"},
    {u"contact_only", u"Nur Telefon/E-Mail passt – bitte Kunden wählen"},
    {u"name_and_contact_differ", u"Name und Kontakt gehören zu verschiedenen Kunden"},
    {u"shared_contact_or_name", u"Kontakt oder Name mehrfach vergeben"},
    {u"several_clients", u"Mehrere passende Kunden"},
    {u"several_pets", u"Mehrere passende Tiere"},
    {u"visit_same_day", u"Am selben Tag gibt es schon einen Besuch"},
    {u"owner_incomplete", u"Kundendaten unvollständig"},
    {u"pet_name_missing", u"Tiername fehlt"},
    {u"species_unknown", u"Tierart unbekannt (nicht Hund/Katze)"},
    {u"sex_unrecognized", u"Geschlecht nicht erkannt"},
    {u"pet_sex_differs", u"Geschlecht weicht vom vorhandenen Tier ab"},
    {u"pet_species_unknown_in_crm", u"Vorhandenes Tier ohne Tierart"},
    {u"invalid_times", u"Zeiten der Buchung ungültig"},
    {u"no_customer_data", u"Ohne Kundendaten"},
    {u"no_salon_visit", u"Kein Salonbesuch"},
    {u"source_id_reused", u"Buchungsnummer wurde neu vergeben"},
    {u"before_approved_range", u"Vor dem freigegebenen Zeitraum"},
    {u"changed_after_edit", u"Termin nachträglich geändert – Ihre Eingaben bleiben"},
    {u"owner_or_animal_changed", u"Kunde oder Tier in der Buchung geändert"},
    {u"moved_or_invalid", u"Termin verschoben oder ungültig"},
    {u"linked_existing_changed", u"Buchung des verknüpften Besuchs geändert"},
    {u"became_private", u"Termin wurde privat"},
    {u"became_unclear", u"Termin ist nicht mehr eindeutig"},
    {u"changed_invalid", u"Änderung konnte nicht übernommen werden"},
    {u"moved_to_future", u"Termin in die Zukunft verschoben"},
    {u"animal_name_privat", u"Im Kalender als privat gekennzeichnet"},
    {u"changed", u"Termin im Kalender geändert"},
};

// Searched by rejection() only, and before the reasons: a code added to both tables would show
// this text for a rejection.
constexpr IntakeTextsEntry intakeTextsRejections[] = {
    {u"client_missing", u"Kunde nicht gefunden"},
    {u"pet_missing", u"Tier gehört nicht zu diesem Kunden"},
    {u"visit_missing", u"Besuch nicht gefunden"},
    {u"visit_already_linked", u"Besuch ist schon mit einer anderen Buchung verbunden"},
    {u"species_differs", u"Tierart passt nicht"},
    {u"no_booking_data", u"Keine Buchungsdaten (privat/unklar)"},
    {u"not_eligible", u"Termin ist nicht bestätigt oder ungültig"},
    {u"suggestion_closed", u"Vorschlag wurde schon entschieden"},
    {u"suggestion_missing", u"Vorschlag nicht gefunden"},
    {u"revision_mismatch", u"Karte wurde zwischenzeitlich geändert"},
    {u"suggestion_unsupported", u"Dieser Vorschlag kann nicht automatisch übernommen werden"},
    {u"unknown_action", u"Diese Entscheidung kennt der Server nicht"},
    {u"refused", u"Vom Server abgelehnt"},
    {u"in_trash", u"Karte liegt im Papierkorb"},
    {u"entity_deleted", u"Karte wurde endgültig gelöscht"},
    {u"parent_missing", u"Zugehörige Karte fehlt"},
    {u"already_exists", u"Karte existiert bereits"},
    {u"validation_failed", u"Ein Wert ist ungültig"},
};

// N is deduced from the array, so tables of different lengths share this search. A miss gives
// nullopt, which tells the callers to go on to their prefix rules.
template <std::size_t N>
std::optional<QString> intakeTextsLookup(const IntakeTextsEntry (&table)[N], const QString &code)
{
    for (const IntakeTextsEntry &entry : table) {
        if (entry.code == code)
            return entry.text.toString();
    }
    return std::nullopt;
}

} // namespace

QString IntakeTexts::reason(const QString &code)
{
    if (std::optional<QString> text = intakeTextsLookup(intakeTextsReasons, code))
        return *text;
    // Takes any code that begins with "privat", "private" included, and drops the rest.
    // "became_private" does not begin with it and is found in the table.
    if (code.startsWith(u"privat"))
        return u"Unklar, ob privat – bitte prüfen"_s;
    // The rest of the code is shown raw: "source_status_cancelled" gives "Im Kalender: cancelled".
    constexpr QStringView statusPrefix = u"source_status_";
    if (code.startsWith(statusPrefix))
        return u"Im Kalender: "_s + code.sliced(statusPrefix.size());
    // "invalid_times" has its own entry above.
    constexpr QStringView invalidPrefix = u"invalid_";
    // For example, "invalid_breed" gives "Wert nicht übernehmbar (breed)".
    if (code.startsWith(invalidPrefix))
        return u"Wert nicht übernehmbar ("_s + code.sliced(invalidPrefix.size()) + u')';
    return code;
}

QString IntakeTexts::rejection(const QString &code)
{
    if (std::optional<QString> text = intakeTextsLookup(intakeTextsRejections, code))
        return *text;
    constexpr QStringView statePrefix = u"state_";
    if (code.startsWith(statePrefix)) {
        // The rest after the prefix is read as a booking state, so "state_linked" gives "Nicht
        // möglich im Zustand „Übernommen“". An unrecognized state still shows its raw text through
        // the label.
        const IntakeState state = IntakeState::fromRawValue(code.sliced(statePrefix.size()));
        return u"Nicht möglich im Zustand „"_s + state.germanLabel() + u"“"_s;
    }
    // Comes last so that rejection rows and state codes win. "species_unknown", for one, has no
    // rejection row and gets its reason sentence.
    return reason(code);
}
