/*
 * Joins the row's texts with commas in the order they are drawn, leaving out the waiting note and
 * names when absent.
 */
#include "features/intake/IntakeRowContent.h"

#include "features/intake/IntakeRow.h"

#include <QtCore/QStringList>

QString IntakeRowContent::accessibleText() const
{
    QStringList parts{name};
    if (waiting)
        parts.append(IntakeRow::waitingText());
    if (!names.isEmpty())
        parts.append(names);
    for (const Badge &badge : badges)
        parts.append(badge.text);
    return parts.join(QStringLiteral(", "));
}
