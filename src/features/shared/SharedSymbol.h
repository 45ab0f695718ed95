#pragma once

#include <QtGui/QIcon>

/** The icon for a system symbol name; stands in until the shared symbol mapping lands. */
inline QIcon sharedSymbol(const QString &)
{
    return {};
}
