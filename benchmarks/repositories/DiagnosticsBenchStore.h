#pragma once

#include "SyntheticStore.h"

class CRMRepository;

/**
 * A synthetic store of 5,000 clients, 8,000 pets and 30,000 visits with 10,000 import source
 * records in five tables (one without a title) and four resolutions (one absent), 20 import
 * packages and 20,000 outbox rows in every state. Made once per program.
 */
class DiagnosticsBenchStore
{
public:
    static constexpr int sourceRecords = 10'000;
    static constexpr int packages = 20;
    static constexpr int outboxRows = 20'000;

    DiagnosticsBenchStore() = delete;

    static const SyntheticStore &shared();
    /** Saves a new note of the first client: a commit that leaves the import rows alone. */
    static void commitClientNote(CRMRepository &repository);
};
