#pragma once

#include <QtCore/QByteArrayView>

// The CRC-32 of ZIP and zlib (reflected polynomial 0xEDB88320).
namespace CRC32 {

/** 0 for empty input. The lookup table is built once, on first use, from any thread. */
quint32 checksum(QByteArrayView data);

} // namespace CRC32
