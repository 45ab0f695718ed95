#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QStringView>

#include <optional>

/**
 * Base64 decoders that refuse instead of skipping: no white space, no stray characters, and
 * the unused bits of the last character must be zero, so every byte sequence has exactly one
 * accepted text. (Encoding needs nothing of ours: QByteArray::toBase64.)
 */
class StrictBase64
{
public:
    /** Standard alphabet ("+", "/") with "=" padding to a multiple of four; "" gives no bytes. */
    static std::optional<QByteArray> decode(QStringView text);

    /** URL-safe alphabet ("-", "_") without padding; "=" and the empty text give no value. */
    static std::optional<QByteArray> decodeUrl(QStringView text);
};
