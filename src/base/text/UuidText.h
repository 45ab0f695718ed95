#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** The 36-character text form with upper-case hex digits, as every device writes it. */
QString uuidUpperText(const QUuid &id);

/** Appends uuidUpperText(id) to `text`, so that a key holding it is made in one piece. */
void appendUuidUpperText(QString &text, const QUuid &id);

/**
 * The order of the upper-case texts (uuidUpperText), without making them: the text is the
 * fields in byte order, each hex digit sorting like its value.
 */
inline bool uuidTextLess(const QUuid &a, const QUuid &b)
{
    if (a.data1 != b.data1)
        return a.data1 < b.data1;
    if (a.data2 != b.data2)
        return a.data2 < b.data2;
    if (a.data3 != b.data3)
        return a.data3 < b.data3;
    for (int i = 0; i < 8; ++i) {
        if (a.data4[i] != b.data4[i])
            return a.data4[i] < b.data4[i];
    }
    return false;
}

/** The ids in the order of their texts: sets have none, and stored texts should stay stable. */
QList<QUuid> uuidsInTextOrder(const QSet<QUuid> &ids);

/** Exactly 8-4-4-4-12 hexadecimal digits of either case; no braces, no blanks. */
std::optional<QUuid> parseUuidText(QStringView text);
