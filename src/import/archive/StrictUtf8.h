#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <optional>

/**
 * The text of UTF-8 bytes, or nothing when they are not valid UTF-8 (no repair). A leading
 * byte-order mark is kept as U+FEFF, so callers decide about it.
 */
std::optional<QString> decodeStrictUtf8(QByteArrayView bytes);
