/*
 * Answers questions about the intake items by scanning them on each call; nothing is cached, so
 * changed sections count at once.
 */
#include "domain/intake/IntakeOverview.h"

bool IntakeListItem::waitingForTransfer() const
{
    // A stored decision stops waiting as soon as a result is present, whatever that result says.
    return decisionQueued || (record.decision && !record.decisionResult);
}

QList<IntakeListItem> IntakeOverview::itemsIn(IntakeSection section) const
{
    QList<IntakeListItem> inSection;
    for (const IntakeListItem &item : items)
        if (item.sections.contains(section))
            inSection.append(item);
    return inSection;
}

int IntakeOverview::badgeCount() const
{
    int count = 0;
    for (const IntakeListItem &item : items)
        if (item.sections.contains(IntakeSection::ToAssign) || item.sections.contains(IntakeSection::Changes))
            ++count;
    return count;
}
