#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

/**
 * The export file of the import benchmarks, written once per run: the generated export of
 * the planner tests (5,000 records of 1,500 owners, with the usual faults) as record pages,
 * overview and CSV, beside 45 MB of photos as Notion exports them. Its bytes are not kept.
 */
struct ImportBenchExport
{
    QTemporaryDir dir;
    QString path;
    qint64 byteCount = 0;
    int records = 0;

    static const ImportBenchExport &get();
};

/** From /proc/self/status, in MB: "VmRSS" now or "VmHWM" the peak since the last reset. */
double importBenchMemory(const QByteArray &key);
/** The peak ("VmHWM") starts again from the current size. */
void importBenchResetPeak();
