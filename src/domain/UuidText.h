#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

/** The 36-character text form with upper-case hex digits, as every device writes it. */
inline QString uuidUpperText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}
