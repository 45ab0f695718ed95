/*
 * Gives a fact kind its German label; an unrecognized kind shows its stored text instead, so "foo"
 * reads "Unbekannte Angabe (foo)".
 */
#include "domain/pets/facts/PetFactKind.h"

using namespace Qt::StringLiterals;

QString PetFactKind::germanLabel() const
{
    if (!isRecognized())
        return u"Unbekannte Angabe ("_s + unrecognizedText() + u')';
    // The check above must come first, because known() is dereferenced here without a further
    // test.
    switch (*known()) {
    case PetFactKindValue::Weight:
        return u"Gewicht"_s;
    case PetFactKindValue::Age:
        return u"Alter"_s;
    case PetFactKindValue::Rabies:
        return u"Tollwutimpfung"_s;
    case PetFactKindValue::BookingNote:
        return u"Hinweis aus der Buchung"_s;
    case PetFactKindValue::CalendarNote:
        return u"Interne Notiz (Kalender)"_s;
    case PetFactKindValue::Note:
        return u"Notiz"_s;
    case PetFactKindValue::Behavior:
        return u"Verhalten beim Termin"_s;
    }
    return {};
}
