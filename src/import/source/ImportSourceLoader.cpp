#include "import/source/ImportSourceLoader.h"

#include "base/app/AppIdentity.h"
#include "base/thread/OffThread.h"
#include "base/hash/Sha256.h"
#include "import/source/NotionExportReader.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>


#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 readChunkBytes = 8 * 1024 * 1024;
/** Small enough to stay in the processor's cache while the fingerprint reads through it. */
constexpr qint64 fingerprintChunkBytes = 1024 * 1024;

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

void report(const ImportSourceLoader::Progress &progress, ImportSourceLoader::Step step,
            qint64 done = 0, qint64 total = 0)
{
    if (progress)
        progress(step, done, total);
}

/** The files the reader reads, out of the nested archives where the export was packed twice. */
QList<ZipArchive::Entry> exportFiles(const ZipArchive &archive, const ZipArchive::Limits &limits)
{
    QList<ZipArchive::Entry> entries;
    for (const ZipArchive::Entry &entry : unwrapped(archive, limits)) {
        if (NotionExportReader::readsFile(entry.path()))
            entries.append(entry.detached());
    }
    return entries;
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
    QList<ZipArchive::Entry> entries = exportFiles(ZipArchive(data, limits), limits);
    data = QByteArray();

    report(progress, Step::ReadingExport);
    loaded.parsedExport = NotionExportReader::read(entries);
    loaded.info.sha256 = digest.take();
    return loaded;
}

/**
 * The bytes of the file read so far, from whichever thread reads them, reported in order about
 * once a piece as large as those the file was read in before.
 */
class ReadProgress
{
public:
    ReadProgress(const ImportSourceLoader::Progress &progress, qint64 size) : m_progress(progress), m_size(size) {}

    void add(qint64 bytes)
    {
        if (!m_progress)
            return;
        const std::lock_guard lock(m_lock);
        m_done += bytes;
        if (m_done - m_reported < readChunkBytes)
            return;
        m_reported = m_done;
        // The end record and the directory are read twice, so the count can pass the size.
        report(m_progress, ImportSourceLoader::Step::ReadingFile, std::min(m_done, m_size), m_size);
    }

private:
    const ImportSourceLoader::Progress &m_progress;
    const qint64 m_size;
    std::mutex m_lock;
    qint64 m_done = 0;
    qint64 m_reported = 0;
};

/** Reads pieces of the open file at `descriptor`; a piece it cannot read whole fails the load. */
ZipArchive::ReadAt readerOf(int descriptor, ReadProgress &progress)
{
    return [descriptor, &progress](qint64 offset, char *into, qint64 length) {
        progress.add(length);
        while (length > 0) {
            const ssize_t read = ::pread(descriptor, into, size_t(length), off_t(offset));
            if (read < 0 && errno == EINTR)
                continue;
            // An error, or the file got shorter while it was read.
            if (read <= 0)
                throw ImportSourceLoader::Failure(ImportSourceLoader::Failure::Kind::FileUnreadable);
            into += read;
            offset += read;
            length -= read;
        }
    };
}

/** Nothing written to the file, nor another file put in its place, between the two looks. */
bool unchanged(const struct stat &before, const struct stat &after)
{
    return before.st_dev == after.st_dev && before.st_ino == after.st_ino && before.st_size == after.st_size
        && before.st_mtim.tv_sec == after.st_mtim.tv_sec && before.st_mtim.tv_nsec == after.st_mtim.tv_nsec
        && before.st_ctim.tv_sec == after.st_ctim.tv_sec && before.st_ctim.tv_nsec == after.st_ctim.tv_nsec;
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
    struct stat opened {};
    if (fstat(file.handle(), &opened) != 0)
        throw Failure(Failure::Kind::FileUnreadable);
    report(progress, Step::ReadingFile, 0, size);

    // The file is never held whole: the archive is checked piece by piece, and only the pages
    // and tables are kept, while a second core fingerprints the file from start to end. Fresh
    // memory for all of it would cost more than reading it.
    struct Fingerprint
    {
        std::optional<QString> hex;
        qint64 bytes = 0;
    };
    OffThread::Pending<Fingerprint> digest([&file] {
        Fingerprint print;
        print.hex = Sha256::hexDigest(file, fingerprintChunkBytes, [&print](qint64 done) { print.bytes = done; });
        return print;
    });
    ReadProgress read(progress, size);
    const ZipArchive archive(size, readerOf(file.handle(), read), limits, [](const QString &name) {
        return NotionExportReader::readsFile(name) || hasSuffix(name, u".zip");
    });
    report(progress, Step::ReadingFile, size, size);

    report(progress, Step::OpeningArchive);
    Loaded loaded;
    loaded.info.fileName = QFileInfo(path).fileName();
    loaded.info.byteCount = size;
    const QList<ZipArchive::Entry> entries = exportFiles(archive, limits);
    report(progress, Step::ReadingExport);
    loaded.parsedExport = NotionExportReader::read(entries);

    const Fingerprint print = digest.take();
    // Both reads saw the file as it was opened, no shorter or longer, and nothing wrote to it.
    struct stat now {};
    if (!print.hex || print.bytes != size || fstat(file.handle(), &now) != 0 || !unchanged(opened, now))
        throw Failure(Failure::Kind::FileUnreadable);
    loaded.info.sha256 = *print.hex;
    return loaded;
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
