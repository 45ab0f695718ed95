#include "FuzzChecks.h"

#include "domain/importplan/ImportBaseline.h"
#include "domain/importplan/ImportDecisions.h"
#include "domain/importplan/ImportPlan.h"
#include "import/archive/ZipArchive.h"
#include "import/planner/ImportPlanner.h"
#include "import/source/ImportSourceLoader.h"
#include "import/source/NotionExportReader.h"

#include <algorithm>
#include <cstdint>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Small limits keep every run within libFuzzer's memory limit; a low ratio threshold lets the
// ratio check take part.
ZipArchive::Limits limits()
{
    ZipArchive::Limits limits;
    limits.maxEntries = 256;
    limits.maxEntryBytes = 1 << 20;
    limits.maxTotalBytes = 4 << 20;
    limits.ratioCheckThreshold = 64 << 10;
    return limits;
}

// An archive that was read hands out every entry's bytes without failing.
void checkEntries(const QList<ZipArchive::Entry> &entries, const ZipArchive::Limits &limits)
{
    qint64 total = 0;
    for (const ZipArchive::Entry &entry : entries) {
        const QByteArray bytes = entry.data();
        total += bytes.size();
        require(!entry.path().isEmpty() && !entry.path().endsWith(u'/'), "an entry names a file");
        require(bytes.size() == entry.size() && bytes.size() <= limits.maxEntryBytes,
                "an entry's bytes are as large as it says, within the limit");
    }
    require(total <= limits.maxTotalBytes, "the entries stay within the total limit");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ZipArchive::Limits zipLimits = limits();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Read piece by piece, as the import reads a file, the same bytes give the same files or
    // the same failure.
    std::optional<ZipArchive::Failure> inPieces;
    QList<ZipArchive::Entry> piecewise;
    try {
        const auto readAt = [&bytes](qint64 offset, char *into, qint64 length) {
            require(offset >= 0 && length >= 0 && offset + length <= bytes.size(), "reads stay inside the archive");
            std::copy_n(bytes.constData() + offset, length, into);
        };
        piecewise = ZipArchive(bytes.size(), readAt, zipLimits, [](const QString &) { return true; }).entries();
    } catch (const ZipArchive::Failure &failure) {
        inPieces = failure;
    }
    try {
        const QList<ZipArchive::Entry> entries = ZipArchive(bytes, zipLimits).entries();
        require(!inPieces && piecewise == entries, "read piece by piece, the archive gives the same files");
        checkEntries(entries, zipLimits);
    } catch (const ZipArchive::Failure &failure) {
        require(inPieces == failure, "read piece by piece, the archive fails the same way");
        return 0;
    }

    // Then the import's own way in, as far as it goes before it opens a store: the loader
    // unwraps nested archives and reads the export, and the planner plans it for a new store.
    ImportSourceLoader::Loaded loaded;
    try {
        loaded = ImportSourceLoader::load(bytes, u"Export.zip"_s, zipLimits);
    } catch (const ZipArchive::Failure &) {
        return 0; // a nested archive
    } catch (const ImportSourceLoader::Failure &) {
        return 0;
    } catch (const NotionExportReader::Failure &) {
        return 0;
    }
    checkExport(loaded.parsedExport);
    // Numbered ids, so that a crash repeats with the same plan.
    quint32 next = 0;
    const ImportPlan plan = ImportPlanner::plan(loaded.parsedExport, loaded.info, ImportBaseline{},
                                                ImportDecisions{}, [&next] {
                                                    return QUuid(++next, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
                                                });
    checkPlan(plan, loaded.parsedExport);
    return 0;
}
