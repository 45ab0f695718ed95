/*
 * Turns validation issues into the German messages shown to the user. The list version calls the
 * single version for each issue and joins the results, so the wording lives in one switch.
 */
#include "domain/values/ValidationIssue.h"

#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

QString germanText(ValidationIssue issue)
{
    // The switch has no default, so a compiler that warns about unhandled enumerators can point to
    // an issue added without a message.
    switch (issue) {
    case ValidationIssue::ClientNameMissing:
        return u"Bitte einen Namen für den Kunden eingeben."_s;
    case ValidationIssue::ClientNameCleared:
        return u"Der Name eines gespeicherten Kunden darf nicht geleert werden."_s;
    case ValidationIssue::ContactValueCleared:
        return u"Ein gespeicherter Kontakt darf nicht geleert werden. Löschen ist in dieser "
               u"Version noch nicht möglich – bitte den Wert korrigieren."_s;
    case ValidationIssue::ContactValueMissing:
        return u"Ein neuer Kontakt hat eine Bezeichnung, aber keinen Wert. Bitte Wert eintragen "
               u"oder die Zeile entfernen."_s;
    case ValidationIssue::OwnerMissing:
        return u"Bitte einen bestehenden Besitzer auswählen."_s;
    case ValidationIssue::PetMissing:
        return u"Bitte ein bestehendes Tier auswählen."_s;
    case ValidationIssue::VisitDateMissing:
        return u"Bitte ein Datum für den Besuch wählen."_s;
    case ValidationIssue::AmountInvalid:
        return u"Betrag: ungültige Eingabe. Beispiel: 45,50 – leer lassen, wenn unbekannt."_s;
    case ValidationIssue::TipInvalid:
        return u"Trinkgeld: ungültige Eingabe. Beispiel: 5,00 – leer lassen, wenn unbekannt."_s;
    case ValidationIssue::DurationInvalid:
        return u"Tatsächliche Dauer: bitte Stunden und Minuten als ganze Zahlen eingeben, z. B. "
               u"1 Std. 30 Min. – insgesamt 1 Min. bis 24 Std., neben Stunden höchstens 59 Min. "
               u"Beide Felder leer = unbekannt."_s;
    case ValidationIssue::SectionTitleMissing:
        return u"Bitte einen Titel für den Abschnitt eingeben."_s;
    }
    // Reached only for a value outside the enumerators; the null string keeps the function's
    // return defined.
    return {};
}

QString germanText(const QList<ValidationIssue> &issues)
{
    QStringList messages;
    // One message per issue: nothing is sorted or dropped, so an issue listed twice also appears
    // twice.
    messages.reserve(issues.size());
    for (const ValidationIssue issue : issues)
        messages.append(germanText(issue));
    // The line break stands only between messages: two issues give two lines without a trailing
    // break, and an empty list gives an empty string.
    return messages.join(u'\n');
}
