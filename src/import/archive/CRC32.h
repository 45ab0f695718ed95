#pragma once

#include <QtCore/QByteArrayView>

// The CRC-32 of ZIP and zlib (reflected polynomial 0xEDB88320, initial value and final
// complement 0xFFFFFFFF).
namespace CRC32 {

/** 0 for empty input; safe from any thread. */
quint32 checksum(QByteArrayView data);

} // namespace CRC32
