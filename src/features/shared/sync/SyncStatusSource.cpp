#include "features/shared/sync/SyncStatusSource.h"

namespace {

/** A store without a sync engine: nothing to report, ever. */
class SyncStatusSourceLocalOnly final : public SyncStatusSource
{
public:
    std::optional<SyncStatusSnapshot> status() const override { return std::nullopt; }
};

} // namespace

SyncStatusSource &SyncStatusSource::localOnly()
{
    static SyncStatusSourceLocalOnly source;
    return source;
}

#include "moc_SyncStatusSource.cpp"
