/*
 * Supplies one shared, constant state in which the server's features and the store's coverage are
 * both absent and hasServer() keeps its base answer, false.
 */
#include "features/trash/TrashSyncState.h"

namespace {

class TrashSyncStateUnknown final : public TrashSyncState
{
public:
    std::optional<QSet<QString>> serverFeatures() const override { return std::nullopt; }
    std::optional<QSet<QString>> coverage() const override { return std::nullopt; }
};

} // namespace

const TrashSyncState &TrashSyncState::notYetKnown()
{
    static const TrashSyncStateUnknown unknown;
    return unknown;
}
