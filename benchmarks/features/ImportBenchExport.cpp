/*
 * Builds the import benchmarks' zip on the first call of get() and reads this process's memory
 * figures from Linux's /proc. The generated records and the noise photos are packed in memory,
 * then written to a temporary folder that lives as long as the static result. For a growth figure,
 * VmRSS is read and the peak reset before the work, and VmHWM is read after it.
 */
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
        ZipBuilder zip;
        NotionExportFixture::addTable(zip, u"Hunde"_s, generated.records);
        // Photos do not compress; stored as they are, as Notion stores them.
        QRandomGenerator noise(7);
        // 45,000,000 / 1,500,000 bytes gives 30 photos, index 0 to 29.
        for (qint64 written = 0, index = 0; written < importBenchPhotoBytes;
             written += importBenchPhotoSize, ++index) {
            QByteArray photo(importBenchPhotoSize, Qt::Uninitialized);
            // Fills whole 32-bit words, so the photo size must stay a multiple of 4 or the last
            // bytes are left uninitialized.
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
        // The colon keeps a key from matching a longer name; a value of 204800 kB comes back as
        // 200.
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
