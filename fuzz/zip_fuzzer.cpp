#include "import/archive/ZipArchive.h"

#include <cstdint>
#include <cstdlib>

// Small limits keep every run within libFuzzer's memory limit; a low ratio threshold lets the
// ratio check take part.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ZipArchive::Limits limits;
    limits.maxEntries = 256;
    limits.maxEntryBytes = 1 << 20;
    limits.maxTotalBytes = 4 << 20;
    limits.ratioCheckThreshold = 64 << 10;
    QList<ZipArchive::Entry> entries;
    try {
        entries = ZipArchive(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), limits).entries();
    } catch (const ZipArchive::Failure &) {
        return 0;
    }
    // An archive that was read hands out every entry's bytes without failing.
    qint64 total = 0;
    for (const ZipArchive::Entry &entry : entries) {
        const QByteArray bytes = entry.data();
        total += bytes.size();
        if (entry.path().isEmpty() || entry.path().endsWith(u'/') || bytes.size() != entry.size()
            || bytes.size() > limits.maxEntryBytes)
            std::abort();
    }
    if (total > limits.maxTotalBytes)
        std::abort();
    return 0;
}
