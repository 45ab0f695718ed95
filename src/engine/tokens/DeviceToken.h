#pragma once

#include <QtCore/QString>

#include <optional>

namespace DeviceToken {

inline constexpr qsizetype length = 43;

/**
 * The text without white space at its ends, when that is exactly 43 characters of the URL-safe
 * Base64 alphabet without padding; none otherwise.
 */
std::optional<QString> normalized(QStringView text);

} // namespace DeviceToken
