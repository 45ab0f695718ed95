#include "domain/history/ChangeHistoryFilter.h"

#include "domain/history/ChangeHistoryEntry.h"

bool ChangeHistoryFilter::isActive() const
{
    return false;
}

ChangeHistoryFilter::Pass ChangeHistoryFilter::pass(const QDateTime &) const
{
    return {};
}

bool ChangeHistoryFilter::matches(const ChangeHistoryEntry &, const Pass &) const
{
    return true;
}
