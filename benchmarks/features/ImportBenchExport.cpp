#include "ImportBenchExport.h"

#include "GeneratedExport.h"

#include "import/NotionExportFixture.h"

#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 importBenchPhotoBytes = 45'000'000;
constexpr qint64 importBenchPhotoSize = 1'500'000;

} // namespace

const ImportBenchExport &ImportBenchExport::get()
{
    static ImportBenchExport made = [] {
        ImportBenchExport file;
        const ParsedExport generated = GeneratedExport::make({});
        const QStringList headers = NotionExportFixture::allHeaders();
        QList<NotionExportFixture::Row> rows;
        QList<QStringList> csvRows;
        ZipBuilder zip;
        for (const ExportedRecord &record : generated.records) {
            QStringList cells;
            for (const QString &header : headers)
                cells.append(record.html.values().value(header));
            rows.append({record.pageID, cells, record.dateISO});
            csvRows.append(cells);
            zip.file(u"Hunde/"_s + record.pageID + u".html"_s,
                     NotionExportFixture::recordPage(record.pageID, headers, cells, record.dateISO,
                                                     record.bodyText)
                         .toUtf8());
        }
        zip.file(u"Hunde.html"_s,
                 NotionExportFixture::overviewPage(headers, rows, u"coll-1"_s, u"Hunde"_s).toUtf8());
        zip.file(u"Hunde.csv"_s, NotionExportFixture::csv(headers, csvRows));
        // Photos do not compress; stored as they are, as Notion stores them.
        QRandomGenerator noise(7);
        for (qint64 written = 0, index = 0; written < importBenchPhotoBytes;
             written += importBenchPhotoSize, ++index) {
            QByteArray photo(importBenchPhotoSize, Qt::Uninitialized);
            noise.fillRange(reinterpret_cast<quint32 *>(photo.data()), photo.size() / 4);
            zip.file(u"Hunde/Fotos/"_s + QString::number(index) + u".jpg"_s, photo, ZipBuilder::stored);
        }
        const QByteArray bytes = zip.build();
        file.path = file.dir.filePath(u"export.zip"_s);
        QFile out(file.path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            qFatal("cannot write the export");
        file.byteCount = bytes.size();
        file.records = int(generated.records.size());
        return file;
    }();
    return made;
}

double importBenchMemory(const QByteArray &key)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(key + ':')))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void importBenchResetPeak()
{
    QFile clear(u"/proc/self/clear_refs"_s);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}
