/*
 * Adds optional values to a running total that stays frozen after its first overflow.
 */
#include "domain/statistics/KnownSum.h"

void KnownSum::add(std::optional<qint64> value)
{
    if (!value) {
        ++unknownCount;
        return;
    }
    ++knownCount;
    if (overflow)
        return;
    qint64 total = 0;
    if (qAddOverflow(cents, *value, &total))
        overflow = true;
    else
        cents = total;
}
