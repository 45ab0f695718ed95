/*
 * Writes small Notion-style exports as HTML pages, CSV text and ZIP archives for import tests.
 * addExport makes up one record from the column names and a page ID, while addTable lays out given
 * records; both hand the same headers and cells to overviewPage, recordPage and csv, so the three
 * views of a record agree. Cells match headers by index alone, so both lists must share one order.
 * The archive grows in the caller's ZipBuilder until build() is called on it.
 */
#include "NotionExportFixture.h"

using namespace Qt::StringLiterals;

namespace {

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// The shown text is escaped, but the ISO date goes into the attribute as given, so it must hold no
// quote or markup characters. With "12. März" and 2023-03-12, the page shows the first and the
// attribute carries the second.
QString dateCell(const QString &text, const std::optional<QString> &dateISO)
{
    if (!dateISO)
        return escaped(text);
    return u"<time datetime=\""_s + *dateISO + u"\">"_s + escaped(text) + u"</time>"_s;
}

QString csvCell(const QString &text)
{
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added; the other way round, the outer pair
    // would be doubled too. The text 5" becomes "5""".
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

} // namespace

QStringList NotionExportFixture::allHeaders()
{
    QStringList headers;
    for (const LegacyField field : LegacyFields::all())
        headers.append(LegacyFields::name(field));
    return headers;
}

QStringList NotionExportFixture::cells(const QString &suffix, const QStringList &headers)
{
    QStringList result;
    for (const QString &header : headers)
        result.append(header + suffix);
    return result;
}

QString NotionExportFixture::overviewPage(const QStringList &headers, const QList<Row> &rows,
                                          const QString &collectionID, const QString &title)
{
    QString html = u"<!DOCTYPE html><html><body><article id=\""_s + collectionID + u"\"><h1> "_s
                   + escaped(title) + u" </h1><table class=\"collection-content\"><thead><tr>"_s;
    for (const QString &header : headers)
        html += u"<th>"_s + escaped(header) + u"</th>"_s;
    html += u"</tr></thead><tbody>"_s;
    for (const Row &row : rows) {
        html += row.idOnRow ? u"<tr id=\""_s + row.pageID + u"\">"_s : u"<tr>"_s;
        for (qsizetype i = 0; i < row.cells.size(); ++i) {
            // value() gives an empty string past the last header, so a row with more cells than
            // headers still renders, with the surplus as plain text.
            QString cell = headers.value(i) == u"Datum" ? dateCell(row.cells[i], row.dateISO)
                                                        : escaped(row.cells[i]);
            // Only the first cell can carry the page link. A row with idOnRow set has its ID on
            // the table row already, and one with an empty page ID gets no link.
            if (i == 0 && !row.idOnRow && !row.pageID.isEmpty()) {
                cell = u"<a href=\"p.html\" data-notion-page-id=\""_s + row.pageID
                       + u"\" data-notion-space-id=\""_s + row.spaceID + u"\">"_s + cell + u"</a>"_s;
            }
            html += u"<td>"_s + cell + u"</td>"_s;
        }
        html += u"</tr>"_s;
    }
    return html + u"</tbody></table></article></body></html>"_s;
}

QString NotionExportFixture::recordPage(const QString &pageID, const QStringList &headers,
                                        const QStringList &cells,
                                        const std::optional<QString> &dateISO,
                                        const std::optional<QString> &body)
{
    QString html = u"<html><body><article id=\""_s + pageID + u"\">"_s;
    // Properties gather in their own string, so that the title heading comes before the table
    // wherever "Name" stands among the headers.
    QString properties;
    // The shorter list sets the end: three headers with two cells give no entry for the third.
    for (qsizetype i = 0; i < headers.size() && i < cells.size(); ++i) {
        if (headers[i] == u"Name") {
            html += u"<h1 class=\"page-title\">"_s + escaped(cells[i]) + u"</h1>"_s;
            continue;
        }
        const QString value =
            headers[i] == u"Datum" ? dateCell(cells[i], dateISO) : escaped(cells[i]);
        properties += u"<tr><th>"_s + escaped(headers[i]) + u"</th><td>"_s + value + u"</td></tr>"_s;
    }
    html += u"<table class=\"properties\"><tbody>"_s + properties + u"</tbody></table>"_s;
    // An absent body leaves the block out, while an empty one still writes an empty block.
    if (body)
        html += u"<div class=\"page-body\">"_s + escaped(*body) + u"</div>"_s;
    return html + u"</article></body></html>"_s;
}

QByteArray NotionExportFixture::csv(const QStringList &header, const QList<QStringList> &rows)
{
    QStringList lines;
    lines.append(header.join(u','));
    for (const QStringList &row : rows) {
        QStringList quoted;
        for (const QString &cell : row)
            quoted.append(csvCell(cell));
        lines.append(quoted.join(u','));
    }
    return lines.join(u"\r\n"_s).toUtf8();
}

ZipArchive::Entry NotionExportFixture::entry(const QString &path, const QString &text)
{
    return {path, text.toUtf8()};
}

ZipArchive::Entry NotionExportFixture::entry(const QString &path, const QByteArray &data)
{
    return {path, data};
}

ZipBuilder &NotionExportFixture::addExport(ZipBuilder &zip, const QString &prefix, const QString &pageID)
{
    const QStringList headers = allHeaders();
    // For page p1, a column called Tel gets the text Tel-p1 in all three files.
    const QStringList recordCells = cells(u"-"_s + pageID);
    return zip
        .file(prefix + u"Kunden.html"_s, overviewPage(headers, {{pageID, recordCells}}).toUtf8())
        .file(prefix + u"Kunden/"_s + pageID + u".html"_s,
              recordPage(pageID, headers, recordCells).toUtf8())
        .file(prefix + u"Kunden.csv"_s, csv(headers, {recordCells}));
}

ZipBuilder &NotionExportFixture::addTable(ZipBuilder &zip, const QString &title,
                                          const QList<ExportedRecord> &records)
{
    const QStringList headers = allHeaders();
    QList<Row> rows;
    QList<QStringList> csvRows;
    for (const ExportedRecord &record : records) {
        QStringList recordCells;
        // Cells are picked in header order, because the pages and the CSV pair them with headers
        // by index.
        for (const QString &header : headers)
            recordCells.append(record.html.values().value(header));
        rows.append({record.pageID, recordCells, record.dateISO});
        csvRows.append(recordCells);
        zip.file(title + u"/"_s + record.pageID + u".html"_s,
                 recordPage(record.pageID, headers, recordCells, record.dateISO, record.bodyText).toUtf8());
    }
    return zip.file(title + u".html"_s, overviewPage(headers, rows, u"coll-1"_s, title).toUtf8())
        .file(title + u".csv"_s, csv(headers, csvRows));
}

QByteArray NotionExportFixture::archive(const QString &pageID)
{
    ZipBuilder zip;
    return addExport(zip, u""_s, pageID).build();
}
