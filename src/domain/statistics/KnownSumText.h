#pragma once

#include <QtCore/QString>

struct KnownSum;

/** How the pages show a known sum of money. */
class KnownSumText
{
public:
    KnownSumText() = delete;

    /** The euro amount, or "Summe zu groß" once the sum overflowed. */
    static QString amount(const KnownSum &sum);
    /** "3 ohne Angabe"; empty when no value was missing. */
    static QString missing(const KnownSum &sum);
};
