#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <functional>
#include <optional>

class QIODevice;

// SHA-256 fingerprints: of an import's file and records, of the sync's payloads and requests.
namespace Sha256 {

/** 64 lower-case hexadecimal digits; safe from any thread. */
QString hexDigest(QByteArrayView data);

/**
 * The same fingerprint of everything the device reads from where it stands to its end, read
 * in pieces of `chunkBytes`, so that the bytes are never held whole. `progress` gets the bytes
 * read so far after every piece. None when reading fails.
 */
std::optional<QString> hexDigest(QIODevice &device, qint64 chunkBytes,
                                 const std::function<void(qint64 done)> &progress = {});

} // namespace Sha256
