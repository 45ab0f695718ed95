// The reader against archives written by Info-ZIP zip and Python's zipfile, not by our builder.
#include "import/archive/ZipArchive.h"

#include "support/TestSupport.h"
#include "ZipBuilder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Files = QMap<QString, QByteArray>;

// Writes the files of m_files to a temporary folder, lets an outside program pack them there, and
// compares what the reader finds with the same map. The map's keys are paths relative to that
// folder, and since the packers run in it, the names in an archive equal the keys.
class ZipInterop : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps GoogleTest from running the test body on a half-written
        // tree.
        ASSERT_TRUE(m_dir.isValid());
        // The fixed seed gives the same bytes on each run; random bytes hardly compress, unlike
        // the 300 repeated lines below.
        QRandomGenerator random(42);
        QByteArray noise(4096, Qt::Uninitialized);
        for (char &byte : noise)
            byte = char(random.bounded(256));
        m_files = {
            {u"Export/Übersicht.html"_s, QByteArray("<tr><td>Bello</td><td>Müller</td></tr>\n").repeated(300)},
            {u"Export/Seiten/Bello ä.html"_s, "<article id=\"p1\"><h1 class=\"page-title\">Bello</h1></article>"},
            {u"Export/Tabelle.csv"_s, "\xEF\xBB\xBFName,Tel\r\n\"Bello, der Hund\",0171\r\n"},
            {u"Export/leer.txt"_s, {}},
            {u"Export/zufall.bin"_s, noise},
        };
        for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
            const QString path = m_dir.filePath(it.key());
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            // The file closes at the end of each pass, which flushes it before a packer reads it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(it.value()), it.value().size());
        }
    }

    /** Runs a writer in the temporary folder and gives what it wrote to standard output. */
    QByteArray run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        process.start(program, arguments);
        // Ends the program's standard input, so it cannot hang waiting for data.
        process.closeWriteChannel();
        const bool finished = process.waitForFinished(60'000);
        // These are EXPECTs because ASSERT needs a void function; after a failure the caller still
        // gets whatever output there was.
        EXPECT_TRUE(finished) << program.toStdString() << " did not finish (is it installed?)";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return process.readAllStandardOutput();
    }

    QByteArray archive(const QString &name) const
    {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Collecting into a map takes the order of the entries out of the comparison.
    static Files read(const QByteArray &bytes)
    {
        Files result;
        for (const ZipArchive::Entry &entry : ZipArchive(bytes).entries())
            result.insert(entry.path(), entry.data());
        return result;
    }

    QTemporaryDir m_dir;
    Files m_files;
};

} // namespace

TEST_F(ZipInterop, ReadsInfoZipArchivesDeflatedStoredAndStreamed)
{
    // Recursive with directory records and the extra fields Info-ZIP adds to local headers.
    run(u"zip"_s, {u"-q"_s, u"-r"_s, u"deflated.zip"_s, u"Export"_s});
    // The recursive run also packs directory records, so equality holds only if entries() leaves
    // them out.
    EXPECT_EQ(read(archive(u"deflated.zip"_s)), m_files);

    run(u"zip"_s, {u"-q"_s, u"-r"_s, u"-0"_s, u"stored.zip"_s, u"Export"_s});
    EXPECT_EQ(read(archive(u"stored.zip"_s)), m_files);

    // Written to a pipe, zip cannot seek back and puts sizes and CRCs in data descriptors.
    QStringList names = m_files.keys();
    // The names are listed one by one without -r, and "-" sends the archive to standard output,
    // which run() returns.
    const QByteArray streamed = run(u"zip"_s, QStringList{u"-q"_s, u"-"_s} + names);
    EXPECT_EQ(read(streamed), m_files);
}

TEST_F(ZipInterop, RefusesAnInfoZipSymbolicLink)
{
    ASSERT_TRUE(QFile::link(u"Bello ä.html"_s, m_dir.filePath(u"Export/Seiten/Verweis.html"_s)));
    // -y stores the link itself; without it, zip would follow the link and pack the target's
    // content as a plain file.
    run(u"zip"_s, {u"-q"_s, u"-r"_s, u"-y"_s, u"links.zip"_s, u"Export/Seiten"_s});
    // zipFailure also reads the bytes piecewise, so the link must be refused with this path in
    // each mode.
    EXPECT_EQ(zipFailure(archive(u"links.zip"_s), {}),
              ZipArchive::Failure(ZipArchive::Failure::Kind::SymbolicLink, u"Export/Seiten/Verweis.html"_s));
}

TEST_F(ZipInterop, ReadsPythonZipfileArchives)
{
    // Deflated and stored members, UTF-8 names (flag bit 11), a comment; then the same written
    // to an unseekable stream, which makes zipfile use data descriptors.
    const QString script = uR"(
import io, os, sys, zipfile
def fill(target):
    with zipfile.ZipFile(target, 'w') as archive:
        archive.comment = b'Notion export'
        for root, _, names in sorted(os.walk('Export')):
            for name in sorted(names):
                path = os.path.join(root, name)
                method = zipfile.ZIP_STORED if name.endswith('.bin') else zipfile.ZIP_DEFLATED
                archive.write(path, compress_type=method)
fill('python.zip')
class Unseekable(io.RawIOBase):
    def writable(self): return True
    def write(self, data): return sys.stdout.buffer.write(data)
fill(Unseekable())
)"_s;
    // The script first fills python.zip in the working folder and then streams the same members to
    // standard output, so one run yields both archives.
    const QByteArray streamed = run(u"python3"_s, {u"-c"_s, script});
    EXPECT_EQ(read(archive(u"python.zip"_s)), m_files);
    EXPECT_EQ(read(streamed), m_files);
}
