/*
 * Maps a record's differently named members onto a Key, so that the header's template alone
 * defines the order.
 */
#include "domain/visits/VisitOrder.h"

#include "domain/visits/VisitRecord.h"

bool VisitOrder::comesBefore(const VisitRecord &a, const VisitRecord &b)
{
    return comesBefore(Key{a.visitDate, a.sync.createdAt, a.id},
                       Key{b.visitDate, b.sync.createdAt, b.id});
}
