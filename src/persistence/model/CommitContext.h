#pragma once

#include "domain/sync/MutationOrigin.h"

#include <QtCore/QDateTime>

#include <functional>
#include <vector>

class StoreContext;
class StoreMetadataMO;

/**
 * What the repository's commit path hands to every commit body: the store's one context, its
 * metadata row, the commit's time and the kind of write. Bodies and the outbox writer change
 * the context but never save; the commit path saves once or rolls everything back.
 */
struct CommitContext
{
    StoreContext &context;
    StoreMetadataMO &metadata;
    QDateTime now;
    MutationOrigin origin = MutationOrigin::User;
    /** Filled by the commit path; a context made elsewhere has none. */
    std::vector<std::function<void()>> *afterSaveActions = nullptr;

    /**
     * Work outside the store that must not happen unless the commit's changes are kept (files
     * of removed records): run once the commit has ended without error, in the order given,
     * and dropped when it rolls back. Without a commit path the action is dropped too.
     */
    void afterSave(std::function<void()> action) const
    {
        if (afterSaveActions)
            afterSaveActions->push_back(std::move(action));
    }
};
