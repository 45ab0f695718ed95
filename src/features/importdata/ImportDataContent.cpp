/*
 * Computes the rows and texts of the import section as plain values, without touching a widget.
 * The client and pet views fold a list of records into one section, while the visit view and the
 * original values describe a single record. The page's text (originals.html) is the base
 * throughout; CSV cells and a pending change's cells are added where they differ from it. No
 * function here keeps state between calls.
 */
#include "features/importdata/ImportDataContent.h"

#include "base/text/OrderedUnique.h"
#include "base/text/UnicodeText.h"
#include "domain/legacy/ImportDataFormatting.h"
#include "domain/values/TextInput.h"

using namespace Qt::StringLiterals;

namespace {

using ImportRow = ImportDataContent::Row;
using ImportRowStyle = ImportDataContent::Row::Style;

const QString importDataHeader = u"Importdaten"_s;
const QString importCountLabel = u"Einträge in der Quelle"_s;

/** The cells of one column across the records, trimmed, blank ones left out, each once. */
QStringList distinctPageTexts(const QList<ImportSourceRecordSnapshot> &records, LegacyField field)
{
    QStringList texts;
    for (const ImportSourceRecordSnapshot &record : records) {
        // A column missing on the page is treated like an empty cell, so neither adds a text.
        if (const std::optional<QString> text =
                TextInput::optional(record.originals.html.value(field).value_or(QString())))
            texts.append(*text);
    }
    // Removes repeats across records: cells "Mops", "Mops" and "Pudel" leave two texts.
    return orderedUnique(texts);
}

/** A list row, left out while the list is empty. */
void appendListRow(QList<ImportRow> &rows, const QString &label, const QStringList &values,
                   bool selectable)
{
    if (!values.isEmpty())
        rows.append({label, values, ImportRowStyle::Plain, selectable});
}

QString cellLabel(LegacyField field)
{
    // The page's own status column, not the visit status the import proposed.
    return field == LegacyField::SourceStatus ? u"Status (Quelle)"_s : LegacyFields::name(field);
}

QString cellText(const QString &text)
{
    // An empty cell shows a dash, so that it reads as empty in the source and not as a failure to
    // display.
    return text.isEmpty() ? u"—"_s : text;
}

} // namespace

ImportDataContent::Section
ImportDataContent::clientContent(const QList<ImportSourceRecordSnapshot> &records)
{
    Section section{importDataHeader, {}, {}};
    // Counts the records passed in, including those without an interpretation that the loop below
    // skips.
    section.rows.append({importCountLabel, {QString::number(records.size())}});
    QStringList ownerNames;
    bool swapped = false;
    for (const ImportSourceRecordSnapshot &record : records) {
        if (!record.interpretation)
            continue;
        if (record.interpretation->ownerName)
            ownerNames.append(*record.interpretation->ownerName);
        // One swapped record is enough, and a later record without a swap does not clear the flag.
        // The note below therefore appears at most once, however many records were affected.
        swapped = swapped || record.interpretation->ownerPhoneSwapped;
    }
    appendListRow(section.rows, u"Schreibweisen"_s, orderedUnique(ownerNames), true);
    // Taken from the page's cells, not from the interpretation, so a record without an
    // interpretation still contributes its number.
    appendListRow(section.rows, u"„Tel“ laut Quelle"_s, distinctPageTexts(records, LegacyField::Phone),
                  true);
    if (swapped)
        section.rows.append({{},
                             {u"In mindestens einem Eintrag waren Besitzer und Telefon vertauscht; "
                              u"sie wurden nach Entscheidung getauscht."_s},
                             ImportRowStyle::Note});
    return section;
}

ImportDataContent::Section
ImportDataContent::petContent(const QList<ImportSourceRecordSnapshot> &records)
{
    Section section{importDataHeader, {},
                    u"Das Alter gilt jeweils am angegebenen Besuchstag; ein Geburtsdatum wurde "
                    u"nicht berechnet. Die Art steht in keinem Eintrag; sie kommt aus der "
                    u"Entscheidung zur Quelle (z. B. „nur Hunde“)."_s};
    section.rows.append({importCountLabel, {QString::number(records.size())}});
    // Every age with its day, repeats kept: the same age on two visits is two observations.
    QStringList ages;
    for (const ImportSourceRecordSnapshot &record : records) {
        // A record for which no age observation can be formed is left out without a placeholder.
        if (const std::optional<QString> age = ImportDataFormatting::ageObservation(record))
            ages.append(*age);
    }
    appendListRow(section.rows, u"Alter laut Quelle"_s, ages, false);
    appendListRow(section.rows, u"Rasse laut Quelle"_s, distinctPageTexts(records, LegacyField::Breed),
                  true);
    const QStringList sexes = distinctPageTexts(records, LegacyField::Sex);
    // The sexes share one line, unlike the lists above with one value per line: "m" and "w" become
    // "m, w". The row is skipped when no page names one.
    if (!sexes.isEmpty())
        section.rows.append({u"Geschlecht laut Quelle"_s, {sexes.join(u", ")}});
    return section;
}

ImportDataContent::Section ImportDataContent::visitContent(const ImportSourceRecordSnapshot &record)
{
    Section section{importDataHeader, {},
                    u"Originalwerte der alten Tabelle, unverändert gespeichert. Besuchsstatus und "
                    u"Zahlungsart sind Schlussfolgerungen des Imports; „Status (Quelle)“ ist der "
                    u"Originalwert der Quelle."_s};
    QList<Row> &rows = section.rows;
    // A record without a collection title still gets this row, with a dash between the quotation
    // marks.
    rows.append({u"Quelle"_s,
                 {u"Notion-Export „"_s + record.collectionTitle.value_or(u"–"_s) + u"“"_s}});
    rows.append({u"Seiten-ID"_s, {record.pageID}, ImportRowStyle::Monospace, true});
    // A missing status column and an empty one differ here: without the column there is no row,
    // while an empty cell gives a row with a dash.
    if (const std::optional<QString> status = record.originals.html.value(LegacyField::SourceStatus))
        rows.append({cellLabel(LegacyField::SourceStatus), {cellText(*status)}});
    if (const std::optional<QString> age = ImportDataFormatting::ageObservation(record))
        rows.append({u"Alter beim Besuch"_s, {*age}});
    if (record.interpretation) {
        if (const std::optional<QString> &weight = record.interpretation->weightText)
            rows.append({u"Gewicht laut Quelle"_s, {*weight}});
        // Each note becomes a row of its own with an empty label, which is what the Note style
        // expects.
        for (const QString &note : record.interpretation->notes)
            rows.append({{}, {note}, ImportRowStyle::Note});
    }
    // Only the names of the changed fields are listed here; their new values are added by
    // originalValues().
    if (record.pendingChange)
        rows.append({{},
                     {u"Die Quelle wurde in einem späteren Export geändert ("_s
                      + ImportDataFormatting::changedFields(record).join(u", ")
                      + u"). Die Werte dieses Besuchs wurden nicht verändert."_s},
                     ImportRowStyle::Warning});
    return section;
}

ImportDataContent::Disclosure
ImportDataContent::originalValues(const ImportSourceRecordSnapshot &record)
{
    const LegacyValues &page = record.originals.html;
    const QList<LegacyField> columns = page.fields();
    // The title counts the page's columns, not the rows. With 12 columns, two differing CSV cells
    // and a page body it still says 12, although the list holds 16 rows with the checksum.
    Disclosure disclosure{u"Originalwerte ("_s + QString::number(columns.size()) + u" Felder)"_s, {}};
    QList<Row> &rows = disclosure.rows;
    for (const LegacyField field : columns) {
        const QString text = page.value(field).value_or(QString());
        rows.append({cellLabel(field), {cellText(text)}, ImportRowStyle::Plain, true});
        // Without a CSV record there is nothing to compare. Going on would treat its cells as
        // empty and mark each filled page cell as different.
        if (!record.originals.csv)
            continue;
        // A column the CSV lacks counts as empty, so a page cell "Rex" is then followed by a
        // highlighted CSV row with a dash.
        const QString csvText = record.originals.csv->value(field).value_or(QString());
        // The comparison is by canonical equivalence, so "ä" as one character and "a" with a
        // combining mark count as equal. A plain comparison would highlight cells that look the
        // same.
        if (!UnicodeText::canonicallyEqual(csvText, text))
            rows.append({cellLabel(field) + u" (CSV)"_s, {cellText(csvText)},
                         ImportRowStyle::Highlighted, true});
    }
    if (const std::optional<QString> &body = record.originals.bodyText)
        rows.append({u"Seiteninhalt"_s, {*body}, ImportRowStyle::Plain, true});
    if (record.pendingChange) {
        const LegacyValues &pending = record.pendingChange->originals.html;
        // Asks the pending values for their differences from the page, so unchanged columns are
        // not repeated. A cell emptied in the newer export shows a dash.
        for (const LegacyField field : pending.differingFields(page))
            rows.append({cellLabel(field) + u" (neuer Export)"_s,
                         {cellText(pending.value(field).value_or(QString()))},
                         ImportRowStyle::Highlighted, true});
    }
    // Shows the first 16 characters of the hash, enough to compare by eye. The ellipsis is
    // appended whatever the length, and the row cannot be selected, so it is no source for the
    // full value.
    rows.append({u"Inhalts-Prüfsumme"_s, {record.contentHash.left(16) + u"…"_s},
                 ImportRowStyle::Monospace});
    return disclosure;
}
