#pragma once

#include <QtCore/QStringList>

/** The symbol names a flag may carry, with the German names shown for them. */
class TagIcon
{
public:
    TagIcon() = delete;

    static QStringList choices();
    /** Any symbol name outside the choices is its own label. */
    static QString label(const QString &symbol);
};
