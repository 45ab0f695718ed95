/*
 * Derives the keys of the table's columns from the row's own fields on each call and caches
 * nothing, so a changed field shows in the next key.
 */
#include "domain/lists/VisitRowModel.h"

#include <limits>

using namespace Qt::StringLiterals;

qint64 VisitRowModel::dateKey() const
{
    return date ? date->dayNumber() : std::numeric_limits<qint64>::min();
}

std::pair<bool, qint64> VisitRowModel::dateOrder() const
{
    // Pairs compare the flag first, so an undated row precedes even negative day numbers; the
    // constant 0 makes undated rows tie.
    return date ? std::pair{true, date->dayNumber()} : std::pair{false, qint64(0)};
}

qint64 VisitRowModel::amountKey() const
{
    return amountCents.value_or(-1);
}

qint64 VisitRowModel::tipKey() const
{
    return tipCents.value_or(-1);
}

QString VisitRowModel::paymentKey() const
{
    return PaymentMethod::germanLabel(paymentMethod);
}

QString VisitRowModel::statusKey() const
{
    return status.germanLabel();
}

QString VisitRowModel::serviceKey() const
{
    return serviceText.value_or(QString());
}

QString VisitRowModel::markerKey() const
{
    // Leaves inheritedFlags out; a row without tags gives the empty text.
    QStringList names;
    names.reserve(tags.size());
    for (const AppliedTag &tag : tags)
        names.append(tag.definition.displayName());
    return names.join(u", "_s);
}
