#pragma once

#include "support/ModelStore.h"

#include <QtCore/QLatin1StringView>

/**
 * A file store for the save-time checks of an entity family. Each case changes saved rows;
 * expectSave() adds a rename of a probe client to the same commit, which must reach the
 * store only when the save goes through.
 */
class SavedCommit
{
protected:
    SavedCommit();

    /** Saves; an empty suffix expects success, else the refusal with that domain and code. */
    void expectSave(QLatin1StringView domainSuffix, int code);

    ModelStore store;
    std::unique_ptr<StoreContext> context;
    ClientMO *probe = nullptr;
};
