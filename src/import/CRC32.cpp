/*
 * Computes a CRC-32 one byte at a time through a 256-entry lookup table that the first call
 * builds.
 */
#include "import/CRC32.h"

#include <array>

namespace {

using Table = std::array<quint32, 256>;

const Table &table()
{
    // A function-local static is initialised exactly once, even with concurrent callers.
    static const Table built = [] {
        Table result{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 value = n;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) ? (0xEDB88320u ^ (value >> 1)) : (value >> 1);
            // Entry n is what eight single-bit steps make of n.
            result[n] = value;
        }
        return result;
    }();
    return built;
}

} // namespace

namespace CRC32 {

quint32 checksum(QByteArrayView data)
{
    const Table &lookup = table();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data)
        crc = lookup[(crc ^ static_cast<quint8>(byte)) & 0xFFu] ^ (crc >> 8);
    // With no bytes the start value is complemented to 0.
    return crc ^ 0xFFFFFFFFu;
}

} // namespace CRC32
