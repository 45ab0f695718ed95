/*
 * Formats a sum's total and its missing values as German text.
 */
#include "domain/statistics/KnownSumText.h"

#include "domain/statistics/KnownSum.h"
#include "domain/values/Money.h"

using namespace Qt::StringLiterals;

QString KnownSumText::amount(const KnownSum &sum)
{
    // The flag is tested first because cents is out of date after an overflow.
    return sum.overflow ? u"Summe zu groß"_s : Money::format(sum.cents);
}

QString KnownSumText::missing(const KnownSum &sum)
{
    if (sum.unknownCount < 1)
        return {};
    return QString::number(sum.unknownCount) + u" ohne Angabe"_s;
}
