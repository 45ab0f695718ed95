/*
 * Runs one input through both ways into the CSV reader, first as bytes and then as decoded text.
 * The byte path may refuse with any CSVTable::Failure, the text path with one kind only; another
 * exception type would escape and end the run.
 */
#include "FuzzChecks.h"

#include "import/archive/CSVTable.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    try {
        const CSVTable::Records result = CSVTable::records(bytes);
        for (const CSVTable::Record &record : result.records) {
            require(record.contains(result.header.constFirst()) && record.contains(result.header.constLast()),
                    "a record holds every column of the header");
            (void)record.value(result.header.constLast());
        }
    } catch (const CSVTable::Failure &) {
    }
    // The text path, also with what the byte path refuses.
    try {
        // The rows are discarded, as only the way of failing is checked.
        CSVTable::rows(QString::fromUtf8(bytes));
    } catch (const CSVTable::Failure &failure) {
        require(failure.kind() == CSVTable::Failure::Kind::UnterminatedQuote,
                "the text path refuses only an unterminated quote");
    }
    return 0;
}
