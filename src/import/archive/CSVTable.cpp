/*
 * Parses CSV bytes into rows, and into records addressed by header text. The byte overload of
 * rows() decodes, drops the byte-order mark and hands over to the text overload, which walks the
 * text once and collects cells in a RowBuilder. records() splits off the first row and gives each
 * further row the same map from header text to column position, through which value() and toHash()
 * reach a cell.
 */
#include "import/archive/CSVTable.h"

#include "base/app/AppIdentity.h"
#include "import/archive/StrictUtf8.h"

using namespace Qt::StringLiterals;

namespace {

class RowBuilder
{
public:
    QList<CSVTable::Row> table;
    CSVTable::Row row;
    QString cell;
    bool cellStarted = false;

    void endCell()
    {
        row.append(std::move(cell));
        cell = QString();
        cellStarted = false;
    }

    // A blank line, or one holding only an empty quoted cell, leaves no row.
    void endRow()
    {
        endCell();
        // A line holding just a comma has two empty cells and is kept.
        if (!(row.size() == 1 && row.constFirst().isEmpty()))
            table.append(std::move(row));
        row = CSVTable::Row();
    }
};

} // namespace

QString CSVTable::Failure::domain() const
{
    return AppIdentity::errorDomain(".CSVTable"_L1);
}

QList<CSVTable::Row> CSVTable::rows(QByteArrayView bytes)
{
    std::optional<QString> text = decodeStrictUtf8(bytes);
    if (!text)
        throw Failure(Failure::Kind::NotUTF8);
    // The view points into text, which lives until the parse is done; the cells returned are
    // copies.
    QStringView view(*text);
    if (view.startsWith(QChar(0xFEFF)))
        view = view.sliced(1);
    return rows(view);
}

QList<CSVTable::Row> CSVTable::rows(QStringView text)
{
    // Delimiters are all ASCII, so walking UTF-16 units treats every scalar as the scalar walk
    // would; runs of plain text between them are copied whole.
    RowBuilder builder;
    bool inQuotes = false;
    const qsizetype length = text.size();
    qsizetype i = 0;
    while (i < length) {
        if (inQuotes) {
            // Commas and line breaks before the next quote belong to the cell.
            const qsizetype quote = text.indexOf(u'"', i);
            if (quote < 0) {
                builder.cell.append(text.sliced(i));
                // inQuotes stays true, which makes the check after the loop throw.
                break;
            }
            builder.cell.append(text.sliced(i, quote - i));
            // A doubled quote stands for one: "a""b" gives a"b. Text after a closing quote still
            // joins the cell, so "a"b gives ab.
            if (quote + 1 < length && text[quote + 1] == u'"') {
                builder.cell.append(u'"');
                i = quote + 2;
            } else {
                inQuotes = false;
                i = quote + 1;
            }
            continue;
        }
        const QChar c = text[i];
        if (c == u'\r') {
            if (i + 1 < length && text[i + 1] == u'\n')
                ++i;
            builder.endRow();
            ++i;
        } else if (c == u'\n') {
            builder.endRow();
            ++i;
        } else if (c == u'"' && !builder.cellStarted && builder.cell.isEmpty()) {
            inQuotes = true;
            builder.cellStarted = true;
            ++i;
        } else if (c == u',') {
            builder.endCell();
            ++i;
        } else {
            // A quote after the cell has begun is plain text.
            qsizetype end = i + 1;
            // The search starts one past i, so a quote in mid-cell is consumed and the loop moves
            // on: a"b is read as a, then "b.
            while (end < length && text[end] != u',' && text[end] != u'\r' && text[end] != u'\n'
                   && text[end] != u'"')
                ++end;
            builder.cell.append(text.sliced(i, end - i));
            builder.cellStarted = true;
            i = end;
        }
    }
    if (inQuotes)
        throw Failure(Failure::Kind::UnterminatedQuote);
    // A final line break adds no row; a final comma adds a last empty cell.
    if (!builder.cell.isEmpty() || !builder.row.isEmpty())
        builder.endRow();
    return std::move(builder.table);
}

CSVTable::Records CSVTable::records(QByteArrayView bytes)
{
    QList<Row> table = rows(bytes);
    if (table.isEmpty())
        throw Failure(Failure::Kind::MissingHeader);
    Records result;
    result.header = table.takeFirst();
    // For the header A,B,A the map holds A at 2 and B at 1.
    QHash<QString, qsizetype> columns;
    for (qsizetype column = 0; column < result.header.size(); ++column)
        columns.insert(result.header[column], column);
    result.records.reserve(table.size());
    for (Row &row : table) {
        if (row.size() > result.header.size())
            row.resize(result.header.size());
        result.records.append(Record(columns, std::move(row)));
    }
    return result;
}

QString CSVTable::Record::value(const QString &column) const
{
    // An unknown column becomes position -1, which yields an empty text, as does a position past
    // the end of a short row.
    return m_cells.value(m_columns.value(column, -1));
}

QHash<QString, QString> CSVTable::Record::toHash() const
{
    QHash<QString, QString> result;
    for (auto it = m_columns.cbegin(); it != m_columns.cend(); ++it)
        result.insert(it.key(), m_cells.value(it.value()));
    return result;
}
