/*
 * Checks how an export archive becomes a fingerprint plus parsed records, by three routes: from
 * bytes in memory, from a file, and from a file on a worker thread. Archives are built in memory,
 * and the file tests write them to a temporary directory first. The byte route serves as the
 * yardstick: the file route has to give the same result and the same error for the same content.
 * Size limits are tested right at their edges, and failures are compared by type and kind.
 */
#include "import/source/ImportSourceLoader.h"
#include "base/thread/OffThread.h"
#include "import/source/ImportSourceLoadTask.h"
#include "import/source/NotionExportReader.h"

#include "import/NotionExportFixture.h"
#include "import/ZipBuilder.h"
#include "support/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QCryptographicHash>
#include <QtTest/QSignalSpy>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Fixture = NotionExportFixture;
using LoaderFailure = ImportSourceLoader::Failure;

namespace {

// The limits as they are by default; tests that need a tight cap build their own.
const ZipArchive::Limits importLimits;

// Runs the call and returns the expected error for closer inspection. An exception of another type
// passes through and fails the test, as does the error thrown below when the call succeeds. Error
// cannot be deduced from the argument, so callers have to name it.
template <typename Error>
Error failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Error &error) {
        return error;
    }
    throw std::runtime_error("expected failure was not thrown");
}

} // namespace

// The fingerprint is compared with a hash computed here over the same bytes; 32 bytes in hex make
// 64 characters.
TEST(ImportSourceLoader, FingerprintsAndReadsTheFile)
{
    const QByteArray data = Fixture::archive();
    const ImportSourceLoader::Loaded loaded = ImportSourceLoader::load(data, u"export.zip"_s, importLimits);
    EXPECT_EQ(loaded.info.fileName, u"export.zip"_s);
    EXPECT_EQ(loaded.info.byteCount, data.size());
    EXPECT_EQ(loaded.info.sha256, QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(loaded.info.sha256.size(), 64);
    ASSERT_EQ(loaded.parsedExport.records.size(), 1);
    EXPECT_EQ(loaded.parsedExport.records[0].csvMatch, CSVMatch::exact());

    EXPECT_EQ(ImportSourceLoader::load(data, u"export.zip"_s, importLimits).info.sha256, loaded.info.sha256);
    // The changed archive still has to load, so the differing fingerprint shows that it covers all
    // bytes, not just those the reader uses.
    QByteArray changed = data;
    changed[changed.size() - 1] = 'x'; // the end record's comment length, which is never read
    EXPECT_NE(ImportSourceLoader::load(changed, u"export.zip"_s, importLimits).info.sha256, loaded.info.sha256);
}

TEST(ImportSourceLoader, RefusesWhatIsNoZipArchive)
{
    const auto failure = failureOf<ZipArchive::Failure>(
        [] { ImportSourceLoader::load("<html></html>", u"x.zip"_s, importLimits); });
    EXPECT_EQ(failure.kind(), ZipArchive::Failure::Kind::NotAZipArchive);
}

// Three layouts: archives inside an archive, a top level with its own page, and a top level whose
// page has the wrong extension.
TEST(ImportSourceLoader, UnwrapsOneLevelOfNestedArchivesOnlyWithoutTopLevelPages)
{
    ZipBuilder wrapper;
    // Part 1 is a complete export. Part 2 has a page without a table, beside an archive one level
    // too deep. The CSV file has an unbalanced quote, so reading it would not go unnoticed.
    wrapper.file(u"Part-1.zip"_s, Fixture::archive(u"p1"_s))
        .file(u"Part-2.zip"_s, [] {
            ZipBuilder second;
            second.file(u"Deeper.zip"_s, Fixture::archive(u"deep"_s))
                .file(u"Kunden/p2.html"_s,
                      Fixture::recordPage(u"p2"_s, Fixture::allHeaders(), Fixture::cells(u"-p2"_s)).toUtf8());
            return second.build();
        }())
        .file(u"Beiseite.csv"_s, QByteArray("kaputt\"\n"));
    const ParsedExport wrapped = ImportSourceLoader::load(wrapper.build(), u"w.zip"_s, importLimits).parsedExport;
    ASSERT_EQ(wrapped.records.size(), 2);
    // The name of the inner archive becomes the first part of the page path, which keeps equal
    // paths from different parts distinct.
    EXPECT_EQ(wrapped.records[0].pagePath, u"Part-1.zip/Kunden/p1.html"_s);
    EXPECT_EQ(wrapped.records[1].pagePath, u"Part-2.zip/Kunden/p2.html"_s);
    // Neither the deeper archive nor the CSV file beside the archives is read.
    EXPECT_EQ(wrapped.warnings, QStringList{u"Eine Seite mit Inhalt fehlt in der Übersicht; sie wurde "
                                            u"trotzdem gelesen („Name-p2“, Seite „p2.html“)."_s});

    // A top level with its own page is read as it is; the ZIP files in it are ignored.
    ZipBuilder flat;
    // The page at the top level decides: one record comes back, and "p1" from the inner archive is
    // not among them.
    Fixture::addExport(flat, u""_s, u"top"_s).file(u"Part-1.zip"_s, Fixture::archive(u"p1"_s));
    const ParsedExport top = ImportSourceLoader::load(flat.build(), u"f.zip"_s, importLimits).parsedExport;
    ASSERT_EQ(top.records.size(), 1);
    EXPECT_EQ(top.records[0].pageID, u"top"_s);

    // Only ".html" marks a top level: an ".htm" page beside a ZIP file is not read.
    ZipBuilder htm;
    htm.file(u"Alt.htm"_s, "<html></html>").file(u"Part-1.zip"_s, Fixture::archive(u"p1"_s));
    EXPECT_EQ(ImportSourceLoader::load(htm.build(), u"h.zip"_s, importLimits).parsedExport.records[0].pagePath,
              u"Part-1.zip/Kunden/p1.html"_s);
}

TEST(ImportSourceLoader, CapsNestedArchivesInBytesAndFilesTogether)
{
    // A run of equal bytes deflates to very little, so the inner archives are small although their
    // content is large.
    const auto nested = [](int files, int bytesEach) {
        ZipBuilder zip;
        for (int i = 0; i < files; ++i)
            zip.file(u"f"_s + QString::number(i) + u".txt"_s, QByteArray(bytesEach, 'a'));
        return zip.build();
    };
    // With the wrapper itself far below the byte limit, a failure has to come from adding up what
    // the inner archives unpack to.
    const auto wrapperOf = [](const QByteArray &first, const QByteArray &second) {
        ZipBuilder zip;
        zip.file(u"a.zip"_s, first, ZipBuilder::stored).file(u"b.zip"_s, second, ZipBuilder::stored);
        return zip.build();
    };
    ZipArchive::Limits limits;
    limits.maxTotalBytes = 20'000;
    limits.maxEntries = 10;

    // Each nested archive alone stays within both limits; together they do not.
    const auto tooLarge = failureOf<LoaderFailure>([&] {
        // 15,000 bytes fit the limit of 20,000, but the two archives together come to 30,000.
        ImportSourceLoader::load(wrapperOf(nested(1, 15'000), nested(1, 15'000)), u"x.zip"_s, limits);
    });
    EXPECT_EQ(tooLarge.kind(), LoaderFailure::Kind::NestedArchiveTooLarge);
    const auto tooMany = failureOf<LoaderFailure>([&] {
        // Empty files keep the byte limit out of play: 6 + 5 = 11 files exceed the limit of 10.
        ImportSourceLoader::load(wrapperOf(nested(6, 0), nested(5, 0)), u"x.zip"_s, limits);
    });
    EXPECT_EQ(tooMany.kind(), LoaderFailure::Kind::NestedArchiveTooManyEntries);
    // Ten files pass the file cap (the export reader then finds no table).
    EXPECT_EQ(failureOf<NotionExportReader::Failure>([&] {
                  // 5 + 5 = 10 is still allowed, so the limit is inclusive. The two inner archives
                  // do not count as files themselves, or the total would be 12.
                  ImportSourceLoader::load(wrapperOf(nested(5, 0), nested(5, 0)), u"x.zip"_s, limits);
              }),
              NotionExportReader::Failure::noCollectionTable());
}

// Gives each test its own directory, which is removed together with the fixture.
class ImportSourceFileTest : public testing::Test
{
protected:
    // Writes the file and returns its full path. The data is complete on disk once the local QFile
    // is destroyed on return, so callers can load it at once. An existing file of that name is
    // replaced.
    QString write(const QString &name, const QByteArray &data)
    {
        QFile file(dir.filePath(name));
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return file.fileName();
    }

    QTemporaryDir dir;
};

TEST_F(ImportSourceFileTest, RefusesAnOversizedFileBeforeReadingIt)
{
    // A sparse file of 4 GiB: reading it whole would exhaust the test's memory.
    QFile huge(dir.filePath(u"huge.zip"_s));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // The cast comes before the shift because 4 << 30 does not fit into a 32-bit int.
    ASSERT_TRUE(huge.resize(qint64(4) << 30));
    huge.close();
    const auto failure = failureOf<ZipArchive::Failure>(
        [&] { ImportSourceLoader::loadFile(huge.fileName(), importLimits); });
    EXPECT_EQ(failure.kind(), ZipArchive::Failure::Kind::ArchiveTooLarge);

    ZipArchive::Limits limits;
    const QByteArray data = Fixture::archive();
    // The limit is inclusive: a file of exactly this size loads, and with the limit one byte lower
    // the same file is refused.
    limits.maxArchiveBytes = data.size();
    const QString exact = write(u"genau.zip"_s, data);
    EXPECT_EQ(ImportSourceLoader::loadFile(exact, limits).info.fileName, u"genau.zip"_s);
    limits.maxArchiveBytes = data.size() - 1;
    EXPECT_EQ(failureOf<ZipArchive::Failure>([&] { ImportSourceLoader::loadFile(exact, limits); }).kind(),
              ZipArchive::Failure::Kind::ArchiveTooLarge);
}

TEST_F(ImportSourceFileTest, ReadsAFileAsItReadsTheSameBytes)
{
    // Photos larger than the piece the archive is checked in, stored and deflated, beside an
    // export at the top level or packed twice.
    QByteArray photo(700'000, Qt::Uninitialized);
    // Pseudo-random bytes hardly compress, so the deflated copy stays large too. The unsigned
    // state wraps around by design, and the top byte is used because the low bits of such a
    // generator repeat quickly.
    quint32 state = 7;
    for (char &byte : photo) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    ZipBuilder flat;
    Fixture::addExport(flat, u""_s, u"top"_s)
        .file(u"Fotos/a.jpg"_s, photo, ZipBuilder::stored)
        .file(u"Fotos/b.jpg"_s, photo);
    ZipBuilder wrapper;
    wrapper.file(u"Part-1.zip"_s, flat.build());
    // First the export at the top level, then the same archive inside another, so both ways of
    // reading are compared.
    for (const QByteArray &data : {flat.build(), wrapper.build()}) {
        const QString path = write(u"export.zip"_s, data);
        // The results include the file name, so the name given to load has to match the one on
        // disk.
        EXPECT_EQ(ImportSourceLoader::loadFile(path, importLimits),
                  ImportSourceLoader::load(data, u"export.zip"_s, importLimits));
    }

    // A photo damaged near its end fails the file as it fails the bytes.
    QByteArray damaged = flat.build();
    // The search finds the first copy, the stored a.jpg, whose bytes appear unchanged in the
    // archive. Adding 32 lands in the middle of its last 64 bytes.
    const qsizetype inPhoto = damaged.indexOf(photo.right(64)) + 32;
    // If nothing was found, the index is -1 + 32 = 31 and the test stops here instead of damaging
    // some other byte.
    ASSERT_GT(inPhoto, 32);
    // XOR with a value other than zero changes the byte whatever it was, so the checksum can no
    // longer match.
    damaged[inPhoto] = char(damaged[inPhoto] ^ 0x55);
    const QString path = write(u"kaputt.zip"_s, damaged);
    const auto failure = failureOf<ZipArchive::Failure>([&] { ImportSourceLoader::loadFile(path, importLimits); });
    EXPECT_EQ(failure, ZipArchive::Failure(ZipArchive::Failure::Kind::ChecksumMismatch, u"Fotos/a.jpg"_s));
    EXPECT_EQ(failure, failureOf<ZipArchive::Failure>(
                           [&] { ImportSourceLoader::load(damaged, u"kaputt.zip"_s, importLimits); }));
}

TEST_F(ImportSourceFileTest, ReportsAnUnreadableFile)
{
    // A missing file and a directory have to give the same error.
    for (const QString &path : {dir.filePath(u"fehlt.zip"_s), dir.path()}) {
        const auto failure =
            failureOf<LoaderFailure>([&] { ImportSourceLoader::loadFile(path, importLimits); });
        EXPECT_EQ(failure.kind(), LoaderFailure::Kind::FileUnreadable);
        EXPECT_EQ(failure.germanDescription(), u"Datei nicht lesbar"_s);
    }
    // Not every kind has a German text of its own; callers have to expect an empty optional.
    EXPECT_EQ(LoaderFailure(LoaderFailure::Kind::NestedArchiveTooLarge).germanDescription(), std::nullopt);
}

TEST_F(ImportSourceFileTest, FingerprintsAFileInPiecesAsALoadDoes)
{
    // Larger than one piece, so the pieces have to add up.
    QByteArray data = Fixture::archive();
    // The file is hashed without being opened as an archive. With this much data behind it, the
    // end record is out of reach for a ZIP reader, which finds it at most 65,557 bytes before the
    // end.
    data.append(QByteArray(9 * 1024 * 1024, 'z'));
    const QString path = write(u"export.zip"_s, data);
    // Collects the bytes done from each report. The first report comes before any piece is read,
    // and the last has to equal the file size.
    QList<qint64> read;
    const QString sha256 = ImportSourceLoader::fileSha256(
        path, importLimits, [&](ImportSourceLoader::Step, qint64 done, qint64) { read.append(done); });
    EXPECT_EQ(sha256, QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(read.size(), 3); // the start and two pieces
    EXPECT_EQ(read.last(), data.size());
    const QString plain = write(u"plain.zip"_s, Fixture::archive());
    EXPECT_EQ(ImportSourceLoader::fileSha256(plain, importLimits),
              ImportSourceLoader::loadFile(plain, importLimits).info.sha256);

    ZipArchive::Limits limits;
    // The size limit applies to fingerprinting just as it does to loading.
    limits.maxArchiveBytes = data.size() - 1;
    EXPECT_EQ(failureOf<ZipArchive::Failure>([&] { ImportSourceLoader::fileSha256(path, limits); }).kind(),
              ZipArchive::Failure::Kind::ArchiveTooLarge);
    EXPECT_EQ(failureOf<LoaderFailure>([&] { ImportSourceLoader::fileSha256(dir.path(), importLimits); }).kind(),
              LoaderFailure::Kind::FileUnreadable);
}

// Runs one task three times: a small file, a large file while this thread is busy, and a missing
// file. The task can be started again once it has finished.
TEST_F(ImportSourceFileTest, LoadsOffTheMainThreadAndHandsTheResultBack)
{
    const QByteArray data = Fixture::archive();
    const QString path = write(u"export.zip"_s, data);
    ImportSourceLoadTask task;
    QThread *deliveredOn = nullptr;
    QObject::connect(&task, &ImportSourceLoadTask::finished, &task,
                     [&deliveredOn] { deliveredOn = QThread::currentThread(); });
    // The spies have to be connected before start, or early reports could be missed.
    QSignalSpy progress(&task, &ImportSourceLoadTask::progressChanged);
    QSignalSpy finished(&task, &ImportSourceLoadTask::finished);

    ASSERT_TRUE(task.start(path, importLimits));
    EXPECT_TRUE(task.isRunning());
    // A second start is refused while the first is under way.
    EXPECT_FALSE(task.start(path, importLimits));
    // Waiting runs this thread's event loop, which is what lets the worker's reports and result
    // arrive.
    ASSERT_TRUE(finished.wait(30'000));

    EXPECT_FALSE(task.isRunning());
    EXPECT_EQ(deliveredOn, QThread::currentThread());
    ASSERT_FALSE(task.outcome().error);
    ASSERT_TRUE(task.outcome().loaded.has_value());
    EXPECT_EQ(task.outcome().loaded->info.byteCount, data.size());
    ASSERT_GE(progress.size(), 3);
    // The number of read reports depends on timing, so the check counts from the end: the last
    // three are reading the file, opening the archive and reading the export. The last read report
    // has to show the full size.
    const QList<QVariant> lastRead = progress.at(progress.size() - 3);
    EXPECT_EQ(lastRead.at(0).value<ImportSourceLoader::Step>(), ImportSourceLoader::Step::ReadingFile);
    EXPECT_EQ(lastRead.at(1).toLongLong(), data.size());
    EXPECT_EQ(progress.last().at(0).value<ImportSourceLoader::Step>(), ImportSourceLoader::Step::ReadingExport);

    // Reports the window has not taken yet are merged within their step: a file read in many
    // pieces while the window is busy arrives as one report of the whole file.
    ZipBuilder withPhoto;
    // 40 << 20 is 40 MiB, stored without compression so that the file on disk is really that large
    // and takes many pieces to read.
    Fixture::addExport(withPhoto, u""_s, u"gross"_s).file(u"Fotos/a.jpg"_s, QByteArray(40 << 20, 'z'), ZipBuilder::stored);
    const QByteArray large = withPhoto.build();
    const QString largePath = write(u"gross.zip"_s, large);
    progress.clear();
    ASSERT_TRUE(task.start(largePath, importLimits));
    // Keeps this thread busy until the work is done, so that reports pile up undelivered. Finished
    // must not arrive during this call, since the next line waits for a new signal.
    ASSERT_TRUE(OffThread::waitForJobs(60'000));
    ASSERT_TRUE(finished.wait(30'000));
    ASSERT_FALSE(task.outcome().error);
    // One report for each step. The first already carries the full file size, because later
    // reports replaced the earlier ones of the same step.
    ASSERT_EQ(progress.size(), 3);
    EXPECT_EQ(progress.at(0).at(0).value<ImportSourceLoader::Step>(), ImportSourceLoader::Step::ReadingFile);
    EXPECT_EQ(progress.at(0).at(1).toLongLong(), large.size());
    EXPECT_EQ(progress.at(1).at(0).value<ImportSourceLoader::Step>(), ImportSourceLoader::Step::OpeningArchive);
    EXPECT_EQ(progress.at(2).at(0).value<ImportSourceLoader::Step>(), ImportSourceLoader::Step::ReadingExport);

    // A failed load travels back as the loader's own error.
    ASSERT_TRUE(task.start(dir.filePath(u"fehlt.zip"_s), importLimits));
    ASSERT_TRUE(finished.wait(30'000));
    // Fatal, because rethrowing a null exception pointer below is undefined.
    ASSERT_TRUE(task.outcome().error);
    // The result of the previous run has to be gone, not left beside the new error.
    EXPECT_FALSE(task.outcome().loaded.has_value());
    EXPECT_THROW(std::rethrow_exception(task.outcome().error), LoaderFailure);
}
