// The import's apply as the user confirms it, on an export file of about 50 MB: the generated
// export of the planner tests (5,000 records of 1,500 owners, with the usual faults) as record
// pages, overview and CSV, beside 45 MB of photos as Notion exports them. Timed: the file's
// fingerprint, the backup of the closed import-review store and its verification, the commit of
// the plan and planning again (target: under 10 s). apply_peak_growth_MB is how far the memory
// rose above what the process held before the apply: the file is never read whole for it.
//   tandor_features_bench --benchmark_filter=ImportApply
#include "GeneratedExport.h"

#include "features/import/ImportWorkflow.h"
#include "domain/importplan/ImportPlan.h"
#include "features/session/AppBootstrap.h"
#include "features/session/AppSession.h"
#include "features/shared/widgets/OpenFormRegistry.h"

#include "features/StoreSandbox.h"
#include "import/NotionExportFixture.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 importApplyPhotoBytes = 45'000'000;
constexpr qint64 importApplyPhotoSize = 1'500'000;

/** The export file, written once for the whole run; its bytes are not kept. */
struct ImportApplyExport
{
    QTemporaryDir dir;
    QString path;
    qint64 byteCount = 0;
    int records = 0;
};

const ImportApplyExport &importApplyExport()
{
    static ImportApplyExport made = [] {
        ImportApplyExport file;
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
        for (qint64 written = 0, index = 0; written < importApplyPhotoBytes; written += importApplyPhotoSize, ++index) {
            QByteArray photo(importApplyPhotoSize, Qt::Uninitialized);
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

/** From /proc/self/status, in MB: "VmRSS" now or "VmHWM" the peak since the last reset. */
double importApplyMemory(const QByteArray &key)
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

/** The peak ("VmHWM") starts again from the current size. */
void importApplyResetPeak()
{
    QFile clear(u"/proc/self/clear_refs"_s);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void BM_ImportApply(benchmark::State &state)
{
    const ImportApplyExport &file = importApplyExport();
    double growth = 0;
    for (auto _ : state) {
        StoreSandbox sandbox;
        OpenFormRegistry forms;
        AppSession session(AppBootstrap::launch({}, StoreSelection::ImportReview, sandbox.defaults(),
                                                AppFlavor::Development, QDateTime::currentDateTimeUtc()),
                           StoreSelection::ImportReview, forms, sandbox.defaults(),
                           AppSession::Options{AppFlavor::Development, {},
                                               [&sandbox] { return sandbox.path(u"Sicherungen"_s); }, {}});
        ImportWorkflow &workflow = session.importWorkflow();
        QEventLoop loop;
        QObject::connect(&workflow, &ImportWorkflow::phaseChanged, &loop, [&] {
            if (!workflow.phase().isBusy())
                loop.quit();
        });
        QTimer::singleShot(300'000, &loop, &QEventLoop::quit);
        workflow.load(file.path);
        loop.exec();
        if (workflow.phase().kind() != ImportPhase::Kind::Ready) {
            state.SkipWithError("the export was not read");
            break;
        }

        const double before = importApplyMemory("VmRSS");
        importApplyResetPeak();
        QElapsedTimer timer;
        timer.start();
        workflow.apply();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        growth = std::max(growth, importApplyMemory("VmHWM") - before);

        if (workflow.phase().kind() != ImportPhase::Kind::Applied || workflow.phase().warning()
            || !workflow.plan() || workflow.plan()->hasChanges()) {
            state.SkipWithError("the plan was not applied whole");
            break;
        }
        state.counters["visits"] = workflow.phase().result().visitsCreated;
        state.counters["clients"] = workflow.phase().result().clientsCreated;
    }
    state.counters["file_MB"] = double(file.byteCount) / 1e6;
    state.counters["records"] = file.records;
    state.counters["apply_peak_growth_MB"] = growth;
}

} // namespace

BENCHMARK(BM_ImportApply)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
