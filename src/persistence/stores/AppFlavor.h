#pragma once

#include "domain/sync/StoreEnvironment.h"

/** The build flavour: which stores a build offers and may open. */
enum class AppFlavor { Development, SyncTest, Production };

/** The production build opens only production (and in-memory test) stores; no other build does. */
constexpr bool permits(AppFlavor flavor, StoreEnvironment environment)
{
    if (flavor == AppFlavor::Production)
        return environment == StoreEnvironment::Test || environment == StoreEnvironment::Production;
    return environment != StoreEnvironment::Production;
}
