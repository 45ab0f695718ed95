/*
 * Matches the rows of an export's CSV table to the records read from its HTML and writes each
 * matched row into its record. pair() takes the first file that has the required columns, turns
 * its lines into LegacyValues, pairs equal match keys first and then scores the leftovers field by
 * field. Both passes share one list of paired flags, so a record gets at most one row. Rows
 * without a clear partner are only counted.
 */
#include "import/NotionCSVPairing.h"

#include "import/CSVTable.h"
#include "domain/UnicodeText.h"

#include <QtCore/QHash>

namespace {

struct Table
{
    /** The header text of every column the header names. */
    QMap<LegacyField, QString> headerOf;
    QList<CSVTable::Record> records;
};

std::optional<Table> firstFittingTable(const QList<const ZipArchive::Entry *> &csvFiles)
{
    for (const ZipArchive::Entry *file : csvFiles) {
        CSVTable::Records read;
        try {
            read = CSVTable::records(file->data);
        } catch (const CSVTable::Failure &) {
            continue; // a file that does not read simply does not fit
        }
        Table table;
        // The header's own spelling is kept because the cells are looked up by it later, and it
        // may be composed differently from the column name.
        for (const QString &header : std::as_const(read.header)) {
            if (const auto field = LegacyFields::fromName(header))
                table.headerOf.insert(*field, header);
        }
        const bool complete = std::all_of(
            LegacyFields::required().cbegin(), LegacyFields::required().cend(),
            [&table](LegacyField field) { return table.headerOf.contains(field); });
        if (complete) {
            table.records = read.records;
            return table;
        }
    }
    return std::nullopt;
}

// Fields that are empty or unset on both sides count as equal, so the score runs from 0 to the
// number of fields.
int score(const LegacyValues &row, const LegacyValues &html, const QList<LegacyField> &fields)
{
    int equal = 0;
    for (const LegacyField field : fields) {
        if (UnicodeText::canonicallyEqual(row.value(field).value_or(QString()),
                                 html.value(field).value_or(QString())))
            ++equal;
    }
    return equal;
}

} // namespace

std::optional<NotionCSVPairing::Counts>
NotionCSVPairing::pair(QList<ExportedRecord> &records,
                       const QList<const ZipArchive::Entry *> &csvFiles,
                       const QList<LegacyField> &presentFields)
{
    const std::optional<Table> table = firstFittingTable(csvFiles);
    if (!table)
        return std::nullopt;

    QList<LegacyValues> rows;
    for (const CSVTable::Record &record : table->records) {
        LegacyValues row;
        for (const LegacyField field : presentFields) {
            const auto header = table->headerOf.constFind(field);
            row.set(field, header == table->headerOf.cend() ? QString() : record.value(*header));
        }
        if (!row.isCompletelyEmpty())
            rows.append(row);
    }

    Counts counts;
    counts.rowCount = int(rows.size());
    QList<bool> paired(records.size(), false);

    // Exact pairs first, through the match key; only the rows left over are scored.
    QHash<QString, QList<qsizetype>> byKey;
    for (qsizetype i = 0; i < records.size(); ++i)
        byKey[records[i].html.matchKey()].append(i);
    // Points into rows, which must not change from here on.
    QList<const LegacyValues *> waiting;
    for (const LegacyValues &row : std::as_const(rows)) {
        const auto positions = byKey.find(row.matchKey());
        if (positions == byKey.end() || positions->isEmpty()) {
            waiting.append(&row);
            continue;
        }
        // Records sharing a key are used up in their order; with two such records, a third equal
        // row goes on to scoring.
        const qsizetype position = positions->takeFirst();
        paired[position] = true;
        records[position].csv = row;
        records[position].csvMatch = CSVMatch::exact();
    }

    // With 14 fields present, at least 11 must agree.
    const int needed = int(presentFields.size()) - 3;
    for (const LegacyValues *row : std::as_const(waiting)) {
        qsizetype best = -1;
        int bestScore = -1;
        int secondScore = -1;
        for (qsizetype i = 0; i < records.size(); ++i) {
            if (paired[i])
                continue;
            const int candidate = score(*row, records[i].html, presentFields);
            if (candidate > bestScore) {
                secondScore = bestScore;
                bestScore = candidate;
                best = i;
            } else if (candidate > secondScore) {
                secondScore = candidate;
            }
        }
        // The best must lead the runner-up by 3: 12 against 9 passes, 12 against 10 does not, and
        // a tie leaves the row unmatched. A lone candidate has no runner-up (-1) and needs no
        // lead.
        const bool clearLead = secondScore < 0 || bestScore - 3 >= secondScore;
        if (best < 0 || bestScore < needed || !clearLead) {
            ++counts.unmatchedRows;
            continue;
        }
        // Closes the record to the rows that follow, so the order of the rows can decide which one
        // gets it.
        paired[best] = true;
        records[best].csv = *row;
        records[best].csvMatch = CSVMatch::approximate(row->differingFields(records[best].html));
    }
    return counts;
}
