#pragma once

#include "domain/trash/TrashGate.h"

class CRMRepository;
class TrashSyncState;

/**
 * The trash gate of the open store as it stands now. Built anew for every decision and every
 * drawing of a delete entry, never kept, so a change of the server's features counts at once.
 */
class CurrentTrashGate
{
public:
    CurrentTrashGate() = delete;

    static TrashGate of(const CRMRepository &repository, const TrashSyncState &sync);
    /** Whether visit card and form show the care products. */
    static bool careProductsVisible(const CRMRepository &repository, const TrashSyncState &sync);
    /** Whether visit card and form show the clipper blades. */
    static bool clipperBladesVisible(const CRMRepository &repository, const TrashSyncState &sync);
};
