/*
 * Turns the three counters of kept shop data into labelled rows for display.
 */
#include "engine/ledger/SyncCounts.h"

using namespace Qt::StringLiterals;

QList<ExcludedShopRow> SyncCounts::excludedShopRows() const
{
    // One parked event alone (0 + 0 + 1) still gives all three rows, two of them showing zero.
    if (excluded + excludedConflicts + excludedParkedEvents <= 0)
        return {};
    return {
        {u"Alte Shop-Änderungen (aufbewahrt, nie gesendet)"_s, excluded},
        {u"Alte Shop-Konflikte (aufbewahrt, nicht zu entscheiden)"_s, excludedConflicts},
        {u"Alte Shop-Ereignisse (aufbewahrt, nie angewandt)"_s, excludedParkedEvents},
    };
}
