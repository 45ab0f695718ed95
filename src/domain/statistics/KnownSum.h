#pragma once

#include <QtCore/QtGlobal>

#include <optional>

/**
 * A sum over values some of which are missing: missing values are counted apart, never taken
 * as 0. Cents for money, minutes for durations.
 */
struct KnownSum
{
    /** The sum of the present values; not usable once overflow is set. */
    qint64 cents = 0;
    qint64 knownCount = 0;
    qint64 unknownCount = 0;
    /** The sum left the signed 64-bit range; cents keeps the last total that fitted. */
    bool overflow = false;

    void add(std::optional<qint64> value);

    friend bool operator==(const KnownSum &, const KnownSum &) = default;
};
