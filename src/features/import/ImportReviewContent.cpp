/*
 * Flattens the last good review list and the last read error into one ordered list of display
 * lines. The order carries meaning: error, counts, a note or the open records, then the import
 * runs. ImportReviewSection places what comes after the first record below its record list, so the
 * records must stay together and ahead of the runs.
 */
#include "features/import/ImportReviewContent.h"

#include "domain/calendar/TimestampFormatting.h"
#include "domain/legacy/ImportDataFormatting.h"
#include "domain/legacy/ImportReviewList.h"
#include "features/import/ImportSummaryContent.h"

using namespace Qt::StringLiterals;

QList<ImportReviewContent::Line>
ImportReviewContent::lines(const std::optional<ImportReviewList> &review,
                           const std::optional<QString> &error)
{
    QList<Line> lines;
    // An error does not end the method: the last good list still follows it. With neither error
    // nor list the result is empty.
    if (error)
        lines.append({Line::Kind::Error, {}, *error});
    if (!review)
        return lines;
    lines.append({Line::Kind::Count, u"Importierte Datensätze"_s, QString::number(review->importedCount)});
    lines.append({Line::Kind::Count, u"Leere Seiten (gezählt, nicht importiert)"_s,
                  QString::number(review->emptyPageCount)});
    // Earlier runs are still listed below this note.
    if (review->deferred.isEmpty() && review->changed.isEmpty())
        lines.append({Line::Kind::Note, {}, u"Keine offenen Einträge."_s});
    for (const ImportSourceRecordSnapshot &record : review->deferred)
        lines.append({Line::Kind::Record, ImportDataFormatting::headline(record),
                      record.deferReason.value_or(u"Zurückgestellt"_s)});
    for (const ImportSourceRecordSnapshot &record : review->changed)
        lines.append({Line::Kind::Record, ImportDataFormatting::headline(record),
                      u"In einem späteren Export geändert: "_s
                          + ImportDataFormatting::changedFields(record).join(u", "_s)});
    // With toImport 120, toDefer 3 and remarks 2 the text after the file name reads "120
    // importiert, 3 zurückgestellt, 2 Bemerkungen ergänzt". The first two counts appear even at
    // zero, while storedChanges() leaves zeros out.
    for (const ImportBatchSnapshot &batch : review->batches) {
        const QStringList counts = QStringList{QString::number(batch.summary.toImport) + u" importiert"_s,
                                               QString::number(batch.summary.toDefer) + u" zurückgestellt"_s}
                                   + ImportSummaryContent::storedChanges(batch.summary);
        lines.append({Line::Kind::Batch, TimestampFormatting::display(batch.appliedAt),
                      batch.sourceFileName + u" · "_s + counts.join(u", "_s)});
    }
    return lines;
}

ImportReviewContent::Line ImportReviewContent::reading()
{
    return {Line::Kind::Note, {}, u"Prüfliste wird gelesen …"_s};
}

QString ImportReviewContent::header()
{
    return u"Prüfliste"_s;
}

QString ImportReviewContent::footer()
{
    return u"Zurückgestellte Datensätze werden nicht gelöscht. Sie werden bei einer späteren "
           u"Übernahme mit geänderter Entscheidung importiert."_s;
}
