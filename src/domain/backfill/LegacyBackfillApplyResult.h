#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>

/** What one backfill apply wrote; facts that existed already count nowhere. */
struct LegacyBackfillApplyResult
{
    /** Written facts that are not rejected. */
    int created = 0;
    /** Written facts neither proposed nor rejected. */
    int active = 0;
    int proposed = 0;
    int rejected = 0;
    /** By fact kind text ("weight", "age", "behavior"), rejected ones left out. */
    QMap<QString, int> byKind;

    friend bool operator==(const LegacyBackfillApplyResult &, const LegacyBackfillApplyResult &) = default;
};
