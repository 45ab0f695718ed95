#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

// The SHA-256 fingerprints of the import: of the chosen file and of every record's content.
namespace SHA256 {

/** 64 lower-case hexadecimal digits; safe from any thread. */
QString hexDigest(QByteArrayView data);

} // namespace SHA256
