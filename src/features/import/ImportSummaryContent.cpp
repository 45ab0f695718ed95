/*
 * Turns an import plan into the rows of the preview, and a summary into short phrases about
 * changes to stored records. section() reads the counters from plan.summary, but takes client
 * names, remark texts, contradictions and warnings from the plan itself. Row order and row style
 * matter to ImportSummarySection, which joins neighbouring warnings or notes into one list and
 * reuses its widgets while that pattern stays the same. Rows that appear only for counts above
 * zero therefore change the pattern when they come or go. storedChanges() also serves the review
 * list, where it describes earlier runs.
 */
#include "features/import/ImportSummaryContent.h"

#include "domain/importplan/ImportPlan.h"

#include <QtCore/QHash>

using namespace Qt::StringLiterals;

namespace {

using SummaryRow = ImportDataContent::Row;
using SummaryRowStyle = ImportDataContent::Row::Style;

QString summaryCount(int value)
{
    return QString::number(value);
}

void appendSummaryRow(QList<SummaryRow> &rows, const QString &label, const QString &value)
{
    // A row can hold several values; the summary's counter rows use exactly one.
    rows.append({label, {value}, SummaryRowStyle::Plain});
}

// One row per text without a label; an empty list adds nothing.
void appendSummaryWarnings(QList<SummaryRow> &rows, const QStringList &texts)
{
    for (const QString &text : texts)
        rows.append({{}, {text}, SummaryRowStyle::Warning});
}

// The first planned client of an id names it, as a search through the list would.
QHash<QUuid, QString> summaryClientNames(const ImportPlan &plan)
{
    // Built once per plan, so that each remark finds its client by hash instead of walking the
    // client list.
    QHash<QUuid, QString> names;
    for (const PlannedClient &client : plan.clients) {
        // QHash::insert() would replace the name of an id already there, and the last client would
        // win instead of the first.
        if (!names.contains(client.id))
            names.insert(client.id, client.displayName);
    }
    return names;
}

} // namespace

ImportDataContent::Section ImportSummaryContent::section(const ImportPlan &plan)
{
    const ImportSummary &s = plan.summary;
    ImportDataContent::Section section{
        header(),
        {},
        u"Der Status ist ein Vorschlag des Imports – die alte Tabelle hat kein Statusfeld. Unklare "
        u"Werte bleiben unbekannt; der Originaltext ist in jedem Besuch unter „Importdaten“ "
        u"sichtbar."_s};
    // A reference, so the appends below land in the section that is returned.
    QList<SummaryRow> &rows = section.rows;
    // With 120 records and 4 empty pages the value reads "120 (+ 4 leere Seiten)".
    appendSummaryRow(rows, u"Datensätze in der Quelle"_s,
                     summaryCount(s.recordsInSource) + u" (+ "_s + summaryCount(s.emptyPages)
                         + u" leere Seiten)"_s);
    appendSummaryRow(rows, u"CSV zugeordnet"_s,
                     summaryCount(s.csvExact) + u" gleich, "_s + summaryCount(s.csvApproximate)
                         + u" mit Abweichung, "_s + summaryCount(s.csvUnmatched) + u" ohne Seite"_s);
    // Left out when both counts are zero, as in a plan that meets no earlier import.
    if (s.unchanged > 0 || s.changed > 0)
        appendSummaryRow(rows, u"Bereits importiert"_s,
                         summaryCount(s.unchanged) + u" unverändert, "_s + summaryCount(s.changed)
                             + u" in der Quelle geändert"_s);
    appendSummaryRow(rows, u"Zu importieren"_s, summaryCount(s.toImport) + u" Besuche"_s);
    appendSummaryRow(rows, u"Zurückgestellt"_s, summaryCount(s.toDefer));
    // Three new, two reused and four confident groups give "3 neu, 2 vorhanden · 4 eindeutig"; the
    // middle part goes when no client is reused.
    QString clients = summaryCount(s.newClients) + u" neu"_s;
    if (s.reusedClients > 0)
        clients += u", "_s + summaryCount(s.reusedClients) + u" vorhanden"_s;
    appendSummaryRow(rows, u"Kunden"_s,
                     clients + u" · "_s + summaryCount(s.confidentOwnerGroups) + u" eindeutig"_s);
    QString pets = summaryCount(s.newPets) + u" neu"_s;
    if (s.reusedPets > 0)
        pets += u", "_s + summaryCount(s.reusedPets) + u" vorhanden"_s;
    appendSummaryRow(rows, u"Tiere"_s, pets);
    appendSummaryRow(rows, u"Kontakte"_s, summaryCount(s.newContacts) + u" neu"_s);
    appendSummaryRow(rows, u"Beträge"_s,
                     summaryCount(s.amountsExact) + u" erkannt, "_s + summaryCount(s.amountsUnknown)
                         + u" unbekannt"_s);
    appendSummaryRow(rows, u"Zahlungsart"_s,
                     u"Bar "_s + summaryCount(s.paymentCash) + u" · Karte "_s
                         + summaryCount(s.paymentCard) + u" · PayPal "_s
                         + summaryCount(s.paymentPayPal) + u" · offen "_s
                         + summaryCount(s.paymentUnknown));
    appendSummaryRow(rows, u"Trinkgeld"_s,
                     summaryCount(s.tipsExact) + u" erkannt, "_s + summaryCount(s.tipsUnknown)
                         + u" unbekannt/leer"_s);
    appendSummaryRow(rows, u"Dauer"_s,
                     summaryCount(s.durationsExact) + u" genau, "_s
                         + summaryCount(s.durationsNotExact) + u" nur als Text"_s);
    QString species = summaryCount(s.speciesSet) + u" neue Tiere gesetzt"_s;
    if (s.speciesUpdates > 0)
        species += u", "_s + summaryCount(s.speciesUpdates) + u" vorhandene korrigiert"_s;
    appendSummaryRow(rows, u"Tierart"_s, species);
    // The counter decides whether the block shows, while its note rows come one by one from
    // plan.sections.
    if (s.remarks > 0) {
        appendSummaryRow(rows, u"Bemerkungen"_s,
                         summaryCount(s.remarks) + u" neue Blöcke „Bemerkungen“"_s);
        const QHash<QUuid, QString> names = summaryClientNames(plan);
        // A remark whose client is not among the planned ones gets the fallback "vorhandener
        // Kunde".
        for (const PlannedSection &remark : plan.sections)
            rows.append({{},
                         {names.value(remark.clientID, u"vorhandener Kunde"_s) + u": „"_s
                          + remark.text + u"“"_s},
                         SummaryRowStyle::Note});
    }
    // These follow the note rows directly, yet form a list of their own because their style
    // differs.
    appendSummaryWarnings(rows, plan.contradictions);
    appendSummaryRow(rows, u"Status (Vorschlag)"_s,
                     u"Abgeschlossen "_s + summaryCount(s.statusCompleted) + u" · Abgesagt "_s
                         + summaryCount(s.statusCancelled) + u" · Noch zu ergänzen "_s
                         + summaryCount(s.statusNeedsReview));
    // The status row above parts these warnings from the contradictions. Without a plain row
    // between them both would run together into one list.
    appendSummaryWarnings(rows, plan.warnings);
    return section;
}

// Zero counts are skipped, so the result can be empty. Callers join the parts themselves:
// speciesUpdates 12, remarks 0 and changed 3 give two entries, the species first.
QStringList ImportSummaryContent::storedChanges(const ImportSummary &s)
{
    QStringList changes;
    if (s.speciesUpdates > 0)
        changes.append(summaryCount(s.speciesUpdates) + u" Tierarten korrigiert"_s);
    if (s.remarks > 0)
        changes.append(summaryCount(s.remarks) + u" Bemerkungen ergänzt"_s);
    if (s.changed > 0)
        changes.append(summaryCount(s.changed) + u" in der Quelle geänderte Datensätze vermerkt"_s);
    return changes;
}

QString ImportSummaryContent::header()
{
    return u"Vorschau"_s;
}
