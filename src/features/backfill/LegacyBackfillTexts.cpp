/*
 * Holds the German wording of the backfill page, from row titles and badges to footers and the
 * confirmation. Each text is put together from the arguments alone, with no state and no access to
 * the store, so the caller must pass counts and flags that belong together. The rows take their
 * titles, weight lines and badges from here, and LegacyBackfillPageModel takes the title and
 * message of the confirmation.
 */
#include "features/backfill/LegacyBackfillTexts.h"

#include "base/time/CalendarDate.h"
#include "domain/backfill/LegacyBackfillApplyResult.h"
#include "domain/backfill/LegacyFactItem.h"

using namespace Qt::StringLiterals;

namespace {

// Only 1 takes the singular; 0 takes the plural. The words passed in may include the verb, since
// it changes with the number too: "1 Eintrag wartet", but "0 Einträge warten".
QString legacyBackfillCounted(int count, const QString &one, const QString &many)
{
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}

} // namespace

QString LegacyBackfillTexts::pageTitle()
{
    return u"Alte Tierdaten ergänzen"_s;
}

QString LegacyBackfillTexts::noPetName()
{
    return u"Tier ohne Namen"_s;
}

// Only a missing name is replaced; a name that is present but empty is returned as it is.
QString LegacyBackfillTexts::petName(const std::optional<QString> &name)
{
    return name ? *name : noPetName();
}

QString LegacyBackfillTexts::date(const std::optional<CalendarDate> &day)
{
    return day ? day->germanDisplay() : u"ohne Datum"_s;
}

// Both parts have a fallback, so the title is never blank: without name and date it reads "Tier
// ohne Namen · Besuch ohne Datum".
QString LegacyBackfillTexts::rowTitle(const LegacyFactItem &item)
{
    return petName(item.petName) + u" · Besuch "_s + date(item.observedOn);
}

// Puts the raw text beside what was read from it, so the user can compare the two. The qualifier
// follows in brackets; a raw text "ca" without a weight gives "Gewicht „ca“ → nicht erkannt".
QString LegacyBackfillTexts::reviewWeightLine(const LegacyFactItem &item)
{
    const QString weight = item.weight ? item.weight->germanDisplay() + u" ("_s
                                             + WeightValue::qualifierWord(item.weight->qualifier)
                                             + u')'
                                       : u"nicht erkannt"_s;
    return u"Gewicht „"_s + item.raw + u"“ → "_s + weight;
}

// Unlike the review line, this one leaves out the qualifier, and without a weight it ends after
// the raw text, with no arrow.
QString LegacyBackfillTexts::doneWeightLine(const LegacyFactItem &item)
{
    QString line = u"Gewicht „"_s + item.raw + u"“"_s;
    if (item.weight)
        line += u" → "_s + item.weight->germanDisplay();
    return line;
}

// Turns the status of the fact already in the store into a badge. No status means only that a fact
// exists, so the badge claims neither a takeover nor a refusal.
LegacyBackfillTexts::Badge LegacyBackfillTexts::doneBadge(const std::optional<PetFactStatus> &existing)
{
    if (!existing)
        return {u"bereits vorhanden"_s, u"equal"_s, StatusTone::Neutral};
    // A status for which known() gives no value is treated as Active and shows "übernommen".
    switch (existing->known().value_or(PetFactStatusValue::Active)) {
    case PetFactStatusValue::Proposed:
        return {u"als Vorschlag übernommen"_s, u"exclamationmark"_s, StatusTone::Attention};
    case PetFactStatusValue::Rejected:
    // Rejected and withdrawn facts share one badge, as neither counts as taken over.
    case PetFactStatusValue::Withdrawn:
        return {u"nicht übernommen"_s, u"xmark"_s, StatusTone::Neutral};
    case PetFactStatusValue::Active:
        break;
    }
    return {u"übernommen"_s, u"checkmark"_s, StatusTone::Ok};
}

QString LegacyBackfillTexts::waitingText(int open)
{
    return legacyBackfillCounted(open, u"Eintrag wartet"_s, u"Einträge warten"_s)
        + u" auf Ihre Entscheidung"_s;
}

// Only the first number changes its noun, as the second part has none: 1 and 0 give "1 Angabe
// übernommen · 0 nicht übernommen".
QString LegacyBackfillTexts::summaryText(int applied, int rejected)
{
    return legacyBackfillCounted(applied, u"Angabe"_s, u"Angaben"_s) + u" übernommen · "_s
        + QString::number(rejected) + u" nicht übernommen"_s;
}

// The part about the import data appears only when something stays there; 1 gives "1 Angabe
// bleibt" and 2 gives "2 Angaben bleiben".
QString LegacyBackfillTexts::leftBehindText(int count)
{
    if (count == 0)
        return u"Nichts weiter zu übernehmen"_s;
    return u"Nichts weiter zu übernehmen – "_s
        + legacyBackfillCounted(count, u"Angabe bleibt"_s, u"Angaben bleiben"_s)
        + u" nur in den Importdaten"_s;
}

QString LegacyBackfillTexts::unreadableReason()
{
    return u"nicht erkannt (kein Gewicht oder Alter lesbar)"_s;
}

QString LegacyBackfillTexts::localOnlyRejectionsNote()
{
    return u"„Nicht übernehmen“ ist bisher nur auf diesem Gerät gespeichert. Es wird für alle "
           u"Geräte festgehalten, sobald der Server dies unterstützt (Abgleich mit Server 1.7.2)."_s;
}

QString LegacyBackfillTexts::statusFooter()
{
    return u"Quelle: die synchronisierten Importdaten der alten Tabellen. Rasse, Geschlecht und "
           u"Telefon werden nie automatisch geändert."_s;
}

QString LegacyBackfillTexts::openHeader(int count)
{
    return u"Wartet auf Entscheidung ("_s + QString::number(count) + u')';
}

QString LegacyBackfillTexts::openFooter()
{
    return u"Gewichte, die nur im Freitext „Notizen“ stehen, und auffällige Gewichte werden nur "
           u"nach Ihrer Entscheidung übernommen. Nichts wird als falsch gewertet oder gelöscht."_s;
}

QString LegacyBackfillTexts::doneLabel(int count)
{
    return u"Erledigte anzeigen ("_s + QString::number(count) + u')';
}

// `transmitted` matters only with a server; without one the text speaks of this database alone and
// promises no transfer.
QString LegacyBackfillTexts::doneFooter(bool transmitted, bool hasServer)
{
    // Starts with a space because it is appended to a finished sentence in all three cases.
    const QString history = u" In der Tierkarte unter „Verlauf“ kann eine Angabe später verworfen "
                            u"oder wieder gültig gemacht werden."_s;
    if (hasServer && transmitted) {
        return u"Erledigt gilt auf allen Geräten: übernommene und nicht übernommene Einträge sind "
               u"mit dem Server abgeglichen."_s
            + history;
    }
    if (hasServer) {
        return u"Erledigt: übernommene und nicht übernommene Einträge sind in dieser Datenbank "
               u"gespeichert und werden mit dem nächsten Abgleich an den Server übertragen."_s
            + history;
    }
    return u"Erledigt: übernommene und nicht übernommene Einträge sind in dieser Datenbank "
           u"gespeichert."_s
        + history;
}

// The numbers are shown as reported, without checking that active and proposed add up to created.
// With 5 created, 3 active, 2 proposed and 1 rejected it reads "5 Angaben übernommen (3 gültig, 2
// als Vorschlag), 1× „nicht übernehmen“ festgehalten."
QString LegacyBackfillTexts::resultText(const LegacyBackfillApplyResult &result, bool hasServer)
{
    QString text = QString::number(result.created) + u" Angaben übernommen ("_s
        + QString::number(result.active) + u" gültig, "_s + QString::number(result.proposed)
        + u" als Vorschlag)"_s;
    if (result.rejected > 0)
        text += u", "_s + QString::number(result.rejected) + u"× „nicht übernehmen“ festgehalten"_s;
    // The full stop comes after the optional part on rejections, so that both forms end as one
    // sentence.
    text += u'.';
    if (hasServer)
        text += u" Sie werden mit dem nächsten Abgleich übertragen."_s;
    return text;
}

QString LegacyBackfillTexts::readyHeader()
{
    return u"Bereit zum Übernehmen"_s;
}

QString LegacyBackfillTexts::readyFooter()
{
    return u"Einmalig; ein zweiter Lauf legt nichts doppelt an. Bis zum Übernehmen kann jede "
           u"Entscheidung noch geändert werden."_s;
}

QString LegacyBackfillTexts::furtherFactsLabel()
{
    return u"Weitere Angaben ohne Prüfbedarf"_s;
}

QString LegacyBackfillTexts::applyButton()
{
    return u"Übernehmen …"_s;
}

QString LegacyBackfillTexts::confirmQuestion()
{
    return u"Angaben aus den alten Tabellen übernehmen?"_s;
}

// Built sentence by sentence: what is created, where it goes, what becomes of the rejections, and
// what stays untouched.
QString LegacyBackfillTexts::confirmMessage(bool hasServer, int recordableRejections,
                                            int localRejections)
{
    QString text = u"Es werden nur datierte Angaben zu bestehenden Tieren angelegt (Quelle „aus "
                   u"Altdaten“)"_s;
    text += hasServer ? u" und an den Server übertragen."_s : u"."_s;
    // Recordable rejections win over local ones. LegacyBackfillPageModel passes at most one of the
    // two above zero, so no case is lost; with both zero the sentence is left out.
    if (recordableRejections > 0) {
        text += hasServer ? u" „Nicht übernehmen“ wird als verworfene Angabe für alle Geräte "
                            u"festgehalten."_s
                          : u" „Nicht übernehmen“ wird als verworfene Angabe festgehalten."_s;
    } else if (localRejections > 0) {
        text += u" „Nicht übernehmen“ bleibt vorerst nur auf diesem Gerät gespeichert."_s;
    }
    // No advice to back up first: the stores this runs in have no backup the app could make.
    return text + u" Keine neuen Kunden, Tiere, Besuche oder Beträge."_s;
}

// Names only what will be written: 4 facts and 2 rejections give "4 Angaben übernehmen · 2× „nicht
// übernehmen“ festhalten". With both at zero, as before the first plan, the plain "Übernehmen"
// remains.
QString LegacyBackfillTexts::confirmTitle(int plannedFacts, int recordableRejections)
{
    QStringList parts;
    if (plannedFacts > 0)
        parts.append(QString::number(plannedFacts) + u" Angaben übernehmen"_s);
    if (recordableRejections > 0)
        parts.append(QString::number(recordableRejections) + u"× „nicht übernehmen“ festhalten"_s);
    return parts.isEmpty() ? u"Übernehmen"_s : parts.join(u" · "_s);
}

QString LegacyBackfillTexts::cancel()
{
    return u"Abbrechen"_s;
}
