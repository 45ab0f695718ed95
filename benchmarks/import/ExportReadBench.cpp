// Reading a generated export of about 50 MB uncompressed: 5,000 record pages, an overview page
// and a CSV file, zipped by Info-ZIP zip. Compares our read and inflate with `unzip -p` on the
// same archive (its CPU time is the child_cpu_ms counter). Peak memory: run one benchmark alone
// (--benchmark_filter) and read peak_rss_MB. The WarmHeap variant keeps freed memory in the
// process, so it shows the reader's own work without the cost of faulting in fresh pages.
// The DifferingDates load writes every page's date as Notion shows it ("@12. März 2023"), so
// that no CSV row pairs exactly and every row goes through the approximate pairing.
// BM_ExportReadAgainstUnzip: the import's read of a file beside `unzip -p` of it in the same
// run (target: ≤ 1.2×), on this export (argument 0) and on the messy 5,000-record export of the
// import benchmarks, with its 45 MB of photos (1); every read starts from a fresh heap.
#include "BenchHeap.h"
#include "ImportBenchExport.h"
#include "ReadAgainstUnzip.h"

#include "import/archive/CSVTable.h"
#include "import/archive/HTMLDocument.h"
#include "import/archive/ZipArchive.h"
#include "import/source/ImportSourceLoader.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int recordCount = 5'000;

const QStringList columns = {u"Name"_s, u"Besitzer"_s, u"Tel"_s, u"Rasse"_s, u"Geschlecht"_s,
                             u"Alter"_s, u"Datum"_s, u"Tätigkeit"_s, u"Zeit"_s, u"Betrag"_s,
                             u"Tip"_s, u"Charakter"_s, u"Status"_s, u"Notizen"_s};

const QStringList words = {u"Bello"_s, u"Schnitt"_s, u"Baden"_s, u"Krallen"_s, u"ruhig"_s,
                           u"ängstlich"_s, u"Pudel"_s, u"Müller"_s, u"Fell"_s, u"verfilzt"_s,
                           u"Scheren"_s, u"Ohren"_s, u"Zähne"_s, u"Terrier"_s, u"Schmidt"_s};

/** A fixed sequence of words, the same on every run. */
class Words
{
public:
    QString next(int count)
    {
        QStringList picked;
        for (int i = 0; i < count; ++i) {
            m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
            picked.append(words[int((m_state >> 33) % quint64(words.size()))]);
        }
        return picked.join(u' ');
    }

private:
    quint64 m_state = 2024;
};

// Exported pages each carry the same style sheet; it is most of their size.
QString styleSheet()
{
    QString css;
    for (int i = 0; i < 110; ++i)
        css += u".block-color-%1 { color: rgba(%1, 120, 80, 1); fill: rgba(%1, 120, 80, 1); }\n"_s.arg(i);
    return css;
}

QString pageId(int record)
{
    return u"%1-4a1b-8c2d-%2"_s.arg(record, 8, 16, QChar(u'0')).arg(record * 7919, 12, 16, QChar(u'0'));
}

QStringList cells(int record, Words &text)
{
    QStringList values;
    for (const QString &column : columns)
        values.append(column == u"Datum" ? u"12. März 2023"_s : text.next(column == u"Notizen" ? 12 : 2));
    values[0] += u' ' + QString::number(record);
    return values;
}

QString recordPage(int record, const QStringList &values, const QString &css, const QString &datePrefix,
                   Words &text)
{
    QString rows;
    for (int c = 0; c < columns.size(); ++c) {
        const QString value = columns[c] == u"Datum"
            ? u"<time datetime=\"2023-03-12\">"_s + datePrefix + values[c] + u"</time>"_s
            : values[c];
        rows += u"<tr class=\"property-row\"><th><span class=\"icon\"></span>"_s + columns[c]
            + u"</th><td>"_s + value + u"</td></tr>"_s;
    }
    QString body;
    for (int p = 0; p < 6; ++p)
        body += u"<p id=\"b%1\" class=\"\">"_s.arg(p) + text.next(14) + u"<br>"_s + text.next(6) + u"</p>"_s;
    return u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/><title>"_s
        + values[0] + u"</title><style>"_s + css + u"</style></head><body><article id=\""_s + pageId(record)
        + u"\" class=\"page sans\"><header><h1 class=\"page-title\">"_s + values[0]
        + u"</h1><table class=\"properties\"><tbody>"_s + rows
        + u"</tbody></table></header><div class=\"page-body\">"_s + body
        + u"</div></article></body></html>"_s;
}

QString csvCell(const QString &value)
{
    return u'"' + QString(value).replace(u'"', u"\"\""_s) + u'"';
}

struct Export
{
    QTemporaryDir dir;
    QString archivePath;
    QByteArray bytes;
    qint64 uncompressedBytes = 0;
};

void writeFile(const QString &path, const QString &text, qint64 &total)
{
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the export");
    total += bytes.size();
}

void generate(Export *made, const QString &datePrefix)
{
    const QString root = made->dir.filePath(u"Export"_s);
    QDir().mkpath(root + u"/Tiere"_s);
    const QString css = styleSheet();
    Words text;
    QString overviewRows;
    QString csv = columns.join(u',') + u"\r\n"_s;
    for (int record = 0; record < recordCount; ++record) {
        const QStringList values = cells(record, text);
        writeFile(root + u"/Tiere/"_s + values[0] + u' ' + pageId(record) + u".html"_s,
                  recordPage(record, values, css, datePrefix, text), made->uncompressedBytes);
        overviewRows += u"<tr id=\""_s + pageId(record) + u"\"><td class=\"cell-title\"><a href=\"Tiere/x.html\" data-notion-page-id=\""_s
            + pageId(record) + u"\">"_s + values.join(u"</td><td>"_s) + u"</a></td></tr>\n"_s;
        QStringList quoted;
        for (const QString &value : values)
            quoted.append(csvCell(value));
        csv += quoted.join(u',') + u"\r\n"_s;
    }
    writeFile(root + u"/Tiere.html"_s,
              u"<html><body><article id=\"collection\"><h1>Tiere</h1><table class=\"collection-content\"><thead><tr><th>"_s
                  + columns.join(u"</th><th>"_s) + u"</th></tr></thead><tbody>"_s + overviewRows
                  + u"</tbody></table></article></body></html>"_s,
              made->uncompressedBytes);
    writeFile(root + u"/Tiere_all.csv"_s, csv, made->uncompressedBytes);

    made->archivePath = made->dir.filePath(u"export.zip"_s);
    const QByteArray command = "cd '" + made->dir.path().toUtf8() + "' && zip -q -r -X export.zip Export";
    if (std::system(command.constData()) != 0)
        throw std::runtime_error("zip failed");
    QFile archive(made->archivePath);
    if (!archive.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the archive");
    made->bytes = archive.readAll();
}

const Export &generatedExport()
{
    // Kept for the whole run; the temporary folder goes at exit.
    static Export made;
    static const bool ready = (generate(&made, {}), true);
    Q_UNUSED(ready);
    return made;
}

const Export &exportWithDifferingDates()
{
    static Export made;
    static const bool ready = (generate(&made, u"@"_s), true);
    Q_UNUSED(ready);
    return made;
}

void reportPeakMemory(benchmark::State &state, const Export &data)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["uncompressed_MB"] = double(data.uncompressedBytes) / 1e6;
    state.counters["archive_MB"] = double(data.bytes.size()) / 1e6;
    state.SetBytesProcessed(qint64(state.iterations()) * data.uncompressedBytes);
}

// Every entry inflated and CRC-checked (while the archive is read), then every entry's bytes
// handed out one at a time, as `unzip -p` writes one file after the other.
void BM_ZipReadAndInflate(benchmark::State &state)
{
    const Export &data = generatedExport();
    for (auto _ : state) {
        const ZipArchive archive(data.bytes);
        for (const ZipArchive::Entry &entry : archive.entries())
            benchmark::DoNotOptimize(entry.data().constData());
    }
    reportPeakMemory(state, data);
}

double childCpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + double(usage.ru_utime.tv_usec)
            + double(usage.ru_stime.tv_usec)) / 1e3;
}

void BM_UnzipToNull(benchmark::State &state)
{
    const Export &data = generatedExport();
    const QByteArray command = "unzip -p -qq '" + data.archivePath.toUtf8() + "' > /dev/null";
    const double cpuBefore = childCpuMilliseconds();
    for (auto _ : state) {
        if (std::system(command.constData()) != 0)
            state.SkipWithError("unzip failed");
    }
    state.counters["child_cpu_ms"] = (childCpuMilliseconds() - cpuBefore) / double(state.iterations());
    state.SetBytesProcessed(qint64(state.iterations()) * data.uncompressedBytes);
}

// The whole load as the import runs it: hash, archive, pages, overview, CSV and pairing.
void loadExport(benchmark::State &state, const Export &data)
{
    for (auto _ : state) {
        const ImportSourceLoader::Loaded loaded = ImportSourceLoader::load(data.bytes, u"export.zip"_s, {});
        if (loaded.parsedExport.records.size() != recordCount)
            state.SkipWithError("not every record was read");
    }
    reportPeakMemory(state, data);
}

void BM_LoadExport(benchmark::State &state)
{
    loadExport(state, generatedExport());
}

void BM_LoadExportDifferingDates(benchmark::State &state)
{
    loadExport(state, exportWithDifferingDates());
}

// Control: only allocating and writing buffers of the entries' sizes, which any reader that
// hands out every entry's bytes must do; on a virtual machine with costly page faults this is
// most of BM_ZipReadAndInflate.
void BM_FillFreshBuffersOfTheEntrySizes(benchmark::State &state)
{
    const Export &data = generatedExport();
    QList<qsizetype> sizes;
    for (const ZipArchive::Entry &entry : ZipArchive(data.bytes).entries())
        sizes.append(entry.size());
    for (auto _ : state) {
        QList<QByteArray> buffers;
        buffers.reserve(sizes.size());
        for (const qsizetype size : std::as_const(sizes))
            buffers.append(QByteArray(size, 'x'));
        benchmark::DoNotOptimize(buffers.constData());
    }
}

void BM_ZipReadAndInflateWarmHeap(benchmark::State &state)
{
    // Process-wide from here on, which is why this runs last.
    BenchHeap::keepFreed();
    BM_ZipReadAndInflate(state);
}

void BM_ZipReadAndParseEntries(benchmark::State &state)
{
    const Export &data = generatedExport();
    for (auto _ : state) {
        const ZipArchive archive(data.bytes);
        qsizetype parsed = 0;
        for (const ZipArchive::Entry &entry : archive.entries()) {
            if (entry.path().endsWith(u".html"))
                parsed += HTMLDocument::parse(QString::fromUtf8(entry.data()))->childElements().size();
            else if (entry.path().endsWith(u".csv"))
                parsed += CSVTable::records(entry.data()).records.size();
        }
        benchmark::DoNotOptimize(parsed);
    }
    reportPeakMemory(state, data);
}

void BM_ExportReadAgainstUnzip(benchmark::State &state)
{
    if (state.range(0) == 0) {
        const Export &data = generatedExport();
        readAgainstUnzip(state, data.archivePath, recordCount, true);
    } else {
        const ImportBenchExport &messy = ImportBenchExport::get();
        readAgainstUnzip(state, messy.path, messy.records, true);
    }
}

} // namespace

BENCHMARK(BM_ZipReadAndInflate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnzipToNull)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZipReadAndParseEntries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadExport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadExportDifferingDates)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FillFreshBuffersOfTheEntrySizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportReadAgainstUnzip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_ZipReadAndInflateWarmHeap)->Unit(benchmark::kMillisecond)->UseRealTime();
