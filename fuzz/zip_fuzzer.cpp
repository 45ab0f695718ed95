#include "import/ZipArchive.h"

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
    try {
        const ZipArchive archive(QByteArrayView(data, qsizetype(size)), limits);
        qint64 total = 0;
        for (const ZipArchive::Entry &entry : archive.entries()) {
            total += entry.data.size();
            if (entry.path.isEmpty() || entry.path.endsWith(u'/') || entry.data.size() > limits.maxEntryBytes)
                std::abort();
        }
        if (total > limits.maxTotalBytes)
            std::abort();
    } catch (const ZipArchive::Failure &) {
    }
    return 0;
}
