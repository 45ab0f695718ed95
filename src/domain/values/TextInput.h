#pragma once

#include <QtCore/QString>

#include <optional>

/** How typed text is cleaned before it is stored or checked. */
class TextInput
{
public:
    TextInput() = delete;

    /** Trimmed of whitespace and newlines at both ends; no value when nothing is left. */
    static std::optional<QString> optional(const QString &text);

    /** Empty after trimming whitespace and newlines at both ends. */
    static bool isBlank(QStringView text);
};
