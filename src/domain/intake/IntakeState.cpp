/*
 * Gives the German label for a booking state, with the raw text in brackets for a state that is
 * not recognized.
 */
#include "domain/intake/IntakeState.h"

using namespace Qt::StringLiterals;

QString IntakeState::germanLabel() const
{
    // Must stay before the switch, which dereferences known() and so relies on a recognized state.
    if (!isRecognized())
        return u"Unbekannter Zustand ("_s + unrecognizedText() + u')';
    switch (*known()) {
    case IntakeStateValue::Captured:
        return u"Wird automatisch zugeordnet"_s;
    case IntakeStateValue::Linked:
        return u"Übernommen"_s;
    case IntakeStateValue::NeedsMatch:
        return u"Zuordnung wählen"_s;
    case IntakeStateValue::NeedsReview:
        return u"Prüfung nötig"_s;
    case IntakeStateValue::IgnoredPrivate:
        return u"Privater Termin (nicht übernommen)"_s;
    case IntakeStateValue::OutOfRange:
        return u"Vor dem freigegebenen Zeitraum"_s;
    case IntakeStateValue::Withdrawn:
        return u"Im Kalender nicht mehr bestätigt"_s;
    case IntakeStateValue::Error:
        return u"Fehler bei der Übernahme"_s;
    case IntakeStateValue::IdReused:
        return u"Buchungsnummer neu vergeben"_s;
    case IntakeStateValue::Dismissed:
        return u"Kein Salonbesuch"_s;
    }
    // Reached only by an enum value without a case above. The switch has no default, so compilers
    // can warn when a new state lacks its label.
    return {};
}
