/*
 * Trims typed text at both ends, so that input of nothing but white space counts as not entered.
 */
#include "domain/values/TextInput.h"

std::optional<QString> TextInput::optional(const QString &text)
{
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

bool TextInput::isBlank(QStringView text)
{
    return text.trimmed().isEmpty();
}
