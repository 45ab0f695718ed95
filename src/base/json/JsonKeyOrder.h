#pragma once

#include <QtCore/QStringView>

/**
 * The order of object keys in every JSON text we write, the same as the sorted-keys option of
 * the encoder the other devices use: letter case is ignored, runs of ASCII digits compare by
 * their numeric value, and ties are broken by plain UTF-16 code unit order. So "changedFields"
 * comes before "changeReason", "voidedAt" before "voidNote" and "item2" before "item10".
 * It is a total order: only identical keys compare equal.
 */
struct JsonKeyOrder
{
    using is_transparent = void;

    /** Negative, zero or positive like strcmp. */
    static int compare(QStringView a, QStringView b);

    bool operator()(QStringView a, QStringView b) const { return compare(a, b) < 0; }
};
