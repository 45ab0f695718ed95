#include "import/archive/CRC32.h"

#include <zlib.h>

namespace CRC32 {

quint32 checksum(QByteArrayView data)
{
    // zlib's CRC-32 is this checksum, computed several bytes at a time; a byte-wise table
    // would cost more than inflating the same entry.
    return quint32(crc32_z(0, reinterpret_cast<const Bytef *>(data.data()), z_size_t(data.size())));
}

} // namespace CRC32
