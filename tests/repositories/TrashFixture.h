#pragma once

#include "RepositoryStore.h"

#include "domain/trash/TrashGate.h"
#include "domain/trash/TrashIdentity.h"

#include <gtest/gtest.h>

class TrashEntryMO;

/**
 * Saved cards: Anna with a phone number, Bello (two visits) and Luna (one visit); Bert with
 * Max (one visit). Trash writes go through the repository with an open gate.
 */
/** Public, so that tables of cases can act on it. */
class TrashFixture : public testing::Test
{
public:
    TrashFixture();

    StoreContext &context() { return store.context(); }
    static QUuid id(const auto *row) { return *row->id(); }
    static QUuid entryOf(TrashRootType root, const QUuid &cardID)
    {
        return TrashIdentity::entryID(root, cardID);
    }
    /** Deleting is allowed in a development store. */
    static TrashGate openGate() { return {}; }
    /** A production store whose server has not announced the trash. */
    static TrashGate closedGate() { return {StoreEnvironment::Production, {}, {}}; }

    /** moveToTrash at the given second of the test clock. */
    SaveOutcome trash(TrashRootType root, const QUuid &cardID, int atSecond = 3600);
    SaveOutcome restore(TrashRootType root, const QUuid &cardID, int atSecond = 3600);
    TrashEntryMO *entryRow(TrashRootType root, const QUuid &cardID);
    /** Changes the entry's row and saves it, as the sync engine does without the repository. */
    void changeEntry(TrashRootType root, const QUuid &cardID,
                     const std::function<void(TrashEntryMO &)> &change);

    RepositoryStore store;
    CRMRepository &repository = store.repository;
    ClientMO *anna = nullptr;
    ContactMO *annaPhone = nullptr;
    PetMO *bello = nullptr;
    VisitMO *belloVisit = nullptr;
    VisitMO *belloVisit2 = nullptr;
    PetMO *luna = nullptr;
    VisitMO *lunaVisit = nullptr;
    ClientMO *bert = nullptr;
    PetMO *max = nullptr;
    VisitMO *maxVisit = nullptr;
};
