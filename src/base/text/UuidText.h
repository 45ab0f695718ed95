#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** The 36-character text form with upper-case hex digits, as every device writes it. */
inline QString uuidUpperText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

/** Exactly 8-4-4-4-12 hexadecimal digits of either case; no braces, no blanks. */
std::optional<QUuid> parseUuidText(QStringView text);
