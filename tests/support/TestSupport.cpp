/*
 * Prints Qt strings in quotes, from Qt's namespace, where GoogleTest's argument-dependent lookup
 * finds them.
 */
#include "support/TestSupport.h"

#include <QtCore/QByteArray>

QT_BEGIN_NAMESPACE
void PrintTo(const QString &value, std::ostream *out)
{
    *out << '"' << value.toStdString() << '"';
}

void PrintTo(const QByteArray &value, std::ostream *out)
{
    *out << '"' << value.toStdString() << '"';
}
QT_END_NAMESPACE
