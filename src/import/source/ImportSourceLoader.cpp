#include "import/source/ImportSourceLoader.h"

#include "base/app/AppIdentity.h"
#include "base/thread/OffThread.h"
#include "base/hash/Sha256.h"
#include "import/source/NotionExportReader.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>


#include <sys/mman.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 readChunkBytes = 8 * 1024 * 1024;

bool hasSuffix(const QString &path, QStringView suffix)
{
    return path.toLower().endsWith(suffix);
}

// An export packed twice holds only ZIP files at its top level; their files replace it.
QList<ZipArchive::Entry> unwrapped(const ZipArchive &archive, const ZipArchive::Limits &limits)
{
    const QList<ZipArchive::Entry> &entries = archive.entries();
    const bool hasPages = std::any_of(entries.cbegin(), entries.cend(), [](const ZipArchive::Entry &entry) {
        return hasSuffix(entry.path(), u".html");
    });
    const bool hasArchives = std::any_of(entries.cbegin(), entries.cend(), [](const ZipArchive::Entry &entry) {
        return hasSuffix(entry.path(), u".zip");
    });
    if (hasPages || !hasArchives)
        return entries;

    QList<ZipArchive::Entry> kept;
    qint64 totalBytes = 0;
    for (const ZipArchive::Entry &outer : entries) {
        if (!hasSuffix(outer.path(), u".zip"))
            continue;
        // Its entries share the nested archive's inflated bytes; nothing of it is copied again.
        const ZipArchive nested(outer.data(), limits);
        for (const ZipArchive::Entry &inner : nested.entries()) {
            if (hasSuffix(inner.path(), u".zip"))
                continue; // there is no second level
            totalBytes += inner.size();
            if (totalBytes > limits.maxTotalBytes)
                throw ImportSourceLoader::Failure(ImportSourceLoader::Failure::Kind::NestedArchiveTooLarge);
            // Empty files cost nothing in bytes, so the number of files is capped across archives too.
            if (kept.size() >= limits.maxEntries)
                throw ImportSourceLoader::Failure(
                    ImportSourceLoader::Failure::Kind::NestedArchiveTooManyEntries);
            kept.append(inner.renamed(outer.path() + u'/' + inner.path()));
        }
    }
    return kept;
}

/**
 * Opens the chosen file for reading and gives its size. Only a regular file has a size to
 * check before reading; one above the archive limit is refused before a byte of it is read.
 */
qint64 openExportFile(QFile &file, const ZipArchive::Limits &limits)
{
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw ImportSourceLoader::Failure(ImportSourceLoader::Failure::Kind::FileUnreadable);
    const qint64 size = file.size();
    if (size > limits.maxArchiveBytes)
        throw ZipArchive::Failure(ZipArchive::Failure::Kind::ArchiveTooLarge);
    return size;
}

/**
 * Asks for huge pages under a large buffer before it is filled: a few dozen page faults
 * instead of one per 4 KiB page, which on a virtual machine cost more than the copy itself.
 * Only a hint; where it is refused nothing changes.
 */
void preferHugePages(QByteArray &buffer)
{
    const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr start = (quintptr(buffer.data()) + page - 1) & ~(page - 1);
    const quintptr end = (quintptr(buffer.data()) + quintptr(buffer.size())) & ~(page - 1);
    if (end > start)
        madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
}

void report(const ImportSourceLoader::Progress &progress, ImportSourceLoader::Step step,
            qint64 done = 0, qint64 total = 0)
{
    if (progress)
        progress(step, done, total);
}

/**
 * What load() does, holding the only reference to the file's bytes: they are let go as soon as
 * the fingerprint and the archive check are done with them, before the slower reading of the
 * pages ends. Photos are most of an export and the reader never looks at them.
 */
ImportSourceLoader::Loaded loadBytes(QByteArray data, const QString &fileName,
                                     const ZipArchive::Limits &limits,
                                     const ImportSourceLoader::Progress &progress)
{
    using Step = ImportSourceLoader::Step;
    ImportSourceLoader::Loaded loaded;
    loaded.info.fileName = fileName;
    loaded.info.byteCount = data.size();
    // The fingerprint reads the same bytes on a second core while the export is read; a read
    // that throws leaves it unmade when no thread has begun it yet.
    OffThread::Pending<QString> digest([data]() mutable {
        const QString hex = Sha256::hexDigest(data);
        data = QByteArray();
        return hex;
    });

    report(progress, Step::OpeningArchive);
    QList<ZipArchive::Entry> entries;
    {
        const ZipArchive archive(data, limits);
        for (const ZipArchive::Entry &entry : unwrapped(archive, limits)) {
            if (NotionExportReader::readsFile(entry.path()))
                entries.append(entry.detached());
        }
    }
    data = QByteArray();

    report(progress, Step::ReadingExport);
    loaded.parsedExport = NotionExportReader::read(entries);
    loaded.info.sha256 = digest.take();
    return loaded;
}

} // namespace

ImportSourceLoader::Loaded ImportSourceLoader::load(const QByteArray &data, const QString &fileName,
                                                    const ZipArchive::Limits &limits,
                                                    const Progress &progress)
{
    return loadBytes(QByteArray(data), fileName, limits, progress);
}

ImportSourceLoader::Loaded ImportSourceLoader::loadFile(const QString &path,
                                                        const ZipArchive::Limits &limits,
                                                        const Progress &progress)
{
    QFile file(path);
    const qint64 size = openExportFile(file, limits);
    QByteArray data(size, Qt::Uninitialized);
    preferHugePages(data);
    qint64 done = 0;
    report(progress, Step::ReadingFile, done, size);
    while (done < size) {
        const qint64 read = file.read(data.data() + done, std::min(readChunkBytes, size - done));
        if (read < 0)
            throw Failure(Failure::Kind::FileUnreadable);
        if (read == 0)
            break; // the file shrank while it was read
        done += read;
        report(progress, Step::ReadingFile, done, size);
    }
    data.truncate(done);
    char extra = 0;
    if (file.read(&extra, 1) != 0)
        throw Failure(Failure::Kind::FileUnreadable); // it grew, or reading failed at the end
    file.close();

    return loadBytes(std::move(data), QFileInfo(path).fileName(), limits, progress);
}

QString ImportSourceLoader::fileSha256(const QString &path, const ZipArchive::Limits &limits,
                                       const Progress &progress)
{
    QFile file(path);
    const qint64 size = openExportFile(file, limits);
    report(progress, Step::ReadingFile, 0, size);
    std::optional<QString> digest = Sha256::hexDigest(file, readChunkBytes, [&](qint64 done) {
        report(progress, Step::ReadingFile, done, size);
    });
    if (!digest)
        throw Failure(Failure::Kind::FileUnreadable);
    return *std::move(digest);
}

std::optional<QString> ImportSourceLoader::Failure::germanDescription() const
{
    if (m_kind == Kind::FileUnreadable)
        return u"Datei nicht lesbar"_s;
    return std::nullopt;
}

QString ImportSourceLoader::Failure::domain() const
{
    return AppIdentity::errorDomain(".ImportSourceLoader"_L1);
}

#include "moc_ImportSourceLoader.cpp"
