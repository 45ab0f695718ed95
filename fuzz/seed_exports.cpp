// Writes the generated seeds of the fuzz targets: a few exports as the import tests make them,
// and the pages and CSV files inside them.
//   build/fuzz/fuzz/tandor_fuzz_seeds fuzz/seeds
#include "import/NotionExportFixture.h"
#include "import/ZipBuilder.h"
#include "import/planner/GeneratedExport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

struct Export
{
    QString title;
    QString overview;
    /** Page id and page of each record page, in record order. */
    QList<std::pair<QString, QString>> pages;
    QByteArray csv;
};

/**
 * The generated records as an export: a page for every record but the second when
 * `pageMissing`, and a CSV row for each, the first spelt apart when `csvRowChanged`, so that the
 * reader warns and pairs by similarity.
 */
Export makeExport(const GeneratedExport::Options &options, bool pageMissing, bool csvRowChanged)
{
    const ParsedExport parsed = GeneratedExport::make(options);
    const QStringList headers = NotionExportFixture::allHeaders();
    Export made{options.title, {}, {}, {}};
    QList<NotionExportFixture::Row> rows;
    QList<QStringList> csvRows;
    for (qsizetype n = 0; n < parsed.records.size(); ++n) {
        const ExportedRecord &record = parsed.records[n];
        QStringList cells;
        for (const QString &header : headers)
            cells.append(record.html.values().value(header));
        // Every third row names its page by its own id instead of a link.
        rows.append({record.pageID, cells, record.dateISO, n % 3 == 2});
        if (!(pageMissing && n == 1)) {
            const std::optional<QString> body =
                n % 2 == 0 ? std::optional(u"Fell gekürzt, Krallen geschnitten."_s) : std::nullopt;
            made.pages.append({record.pageID, NotionExportFixture::recordPage(
                                                  record.pageID, headers, cells, record.dateISO, body)});
        }
        if (csvRowChanged && n == 0)
            cells[headers.indexOf(u"Notizen"_s)] += u" (nachgetragen)"_s;
        csvRows.append(cells);
    }
    made.overview = NotionExportFixture::overviewPage(headers, rows, u"c011ec71-0000-4000-8000-00000000000a"_s,
                                                      options.title);
    made.csv = NotionExportFixture::csv(headers, csvRows);
    return made;
}

void add(ZipBuilder &zip, const QString &prefix, const Export &made, quint16 method)
{
    zip.file(prefix + made.title + u".html"_s, made.overview.toUtf8(), method);
    for (const auto &[pageID, html] : made.pages)
        zip.file(prefix + made.title + u'/' + pageID + u".html"_s, html.toUtf8(), method);
    zip.file(prefix + made.title + u".csv"_s, made.csv, method);
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const QDir seeds(QString::fromLocal8Bit(argv[1]));
    for (const QString &target : {u"zip"_s, u"html"_s, u"csv"_s}) {
        if (!seeds.mkpath(target))
            return 1;
    }
    const Export dogs = makeExport({.records = 6, .owners = 3, .seed = 3, .title = u"Hunde"_s}, true, true);
    const Export cats = makeExport({.records = 3, .owners = 2, .seed = 4, .title = u"Katzen"_s}, false, false);

    ZipBuilder dogsZip;
    add(dogsZip, u"Export-5a1b/"_s, dogs, ZipBuilder::deflated);
    ZipBuilder catsZip;
    add(catsZip, QString(), cats, ZipBuilder::stored);
    // Packed twice, as a large export comes: the overview in one part, the pages in another.
    ZipBuilder first;
    first.file(u"Katzen.html"_s, cats.overview.toUtf8()).file(u"Katzen.csv"_s, cats.csv);
    ZipBuilder second;
    for (const auto &[pageID, html] : cats.pages)
        second.file(u"Katzen/"_s + pageID + u".html"_s, html.toUtf8());
    ZipBuilder nested;
    nested.file(u"Export-Part-1.zip"_s, first.build(), ZipBuilder::stored)
        .file(u"Export-Part-2.zip"_s, second.build(), ZipBuilder::stored);

    bool written = write(seeds.filePath(u"zip/hunde.zip"_s), dogsZip.build())
                   && write(seeds.filePath(u"zip/katzen.zip"_s), catsZip.build())
                   && write(seeds.filePath(u"zip/katzen-geteilt.zip"_s), nested.build())
                   && write(seeds.filePath(u"html/hunde-uebersicht.html"_s), dogs.overview.toUtf8())
                   && write(seeds.filePath(u"html/hunde-seite.html"_s), dogs.pages.constFirst().second.toUtf8())
                   && write(seeds.filePath(u"csv/hunde.csv"_s), dogs.csv);
    return written ? 0 : 1;
}
