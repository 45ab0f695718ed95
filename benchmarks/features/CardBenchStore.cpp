/*
 * Opens the synthetic store on the first call and hands out the same repository on each later one.
 */
#include "CardBenchStore.h"

#include "BenchApplication.h"
#include "SyntheticStore.h"

#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

#include <memory>

namespace {

struct CardBenchOpenedStore
{
    CardBenchOpenedStore()
        : persistence(SyntheticStore::shared().open()),
          repository(std::make_unique<CRMRepository>(*persistence))
    {
    }
    ~CardBenchOpenedStore() { repository.reset(); }

    // Declared before the repository, whose construction dereferences it; the destructor above
    // ends the two in the opposite order.
    std::unique_ptr<PersistenceController> persistence;
    std::unique_ptr<CRMRepository> repository;
};

} // namespace

CRMRepository &cardBenchRepository()
{
    benchApplication();
    static CardBenchOpenedStore store;
    return *store.repository;
}
