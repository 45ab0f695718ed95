/*
 * Gathers the store's environment from the repository and the server's features and coverage from
 * the sync state, and hands them to TrashGate, which decides.
 */
#include "features/trash/CurrentTrashGate.h"

#include "features/trash/TrashSyncState.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

TrashGate CurrentTrashGate::of(const CRMRepository &repository, const TrashSyncState &sync)
{
    // Features and coverage have the same type, so the compiler would not notice if they were
    // swapped.
    return {repository.persistence().environment(), sync.serverFeatures(), sync.coverage()};
}

bool CurrentTrashGate::careProductsVisible(const CRMRepository &repository,
                                           const TrashSyncState &sync)
{
    // The server's features play no part here; environment and coverage are enough.
    return TrashGate::careProductsVisible(repository.persistence().environment(), sync.coverage());
}

bool CurrentTrashGate::clipperBladesVisible(const CRMRepository &repository,
                                            const TrashSyncState &sync)
{
    return TrashGate::clipperBladesVisible(repository.persistence().environment(),
                                           sync.coverage());
}
