#include "domain/visits/VisitOrder.h"

#include "base/text/UuidText.h"
#include "domain/visits/VisitRecord.h"

bool VisitOrder::comesBefore(const Key &a, const Key &b)
{
    if (a.date.has_value() != b.date.has_value())
        return a.date.has_value();
    if (a.date && *a.date != *b.date)
        return *a.date > *b.date;
    if (a.createdAt != b.createdAt)
        return a.createdAt > b.createdAt;
    return uuidUpperText(a.id) < uuidUpperText(b.id);
}

bool VisitOrder::comesBefore(const VisitRecord &a, const VisitRecord &b)
{
    return comesBefore(Key{a.visitDate, a.sync.createdAt, a.id},
                       Key{b.visitDate, b.sync.createdAt, b.id});
}
