#pragma once

#include "domain/sync/MutationOrigin.h"

#include <QtCore/QDateTime>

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
};
