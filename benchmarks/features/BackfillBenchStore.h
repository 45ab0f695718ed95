#pragma once

#include "SyntheticStore.h"

/**
 * The synthetic store with 5,000 stored source rows of the table "Hunde", prepared once per
 * run: nine in ten give a "Rasse" weight to write, one in ten a weight only its "Notizen"
 * mention, which waits for a choice. Open a copy with StoreCopy::open().
 */
const SyntheticStore &backfillBenchStore();
