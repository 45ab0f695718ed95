#pragma once

#include "features/shared/widgets/StatusTone.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

/**
 * Everything one row of the intake list draws, made from its list item the first time the row
 * is painted or read out, so that painting only lays the texts out. Booking texts are already
 * shortened to one line.
 */
struct IntakeRowContent
{
    struct Badge
    {
        QString text;
        StatusTone tone = StatusTone::Neutral;

        friend bool operator==(const Badge &, const Badge &) = default;
    };

    QUuid id;
    /** "Buchung Nr. …" with its start or day. */
    QString name;
    /** "Wartet auf Übertragung" at the end of the title line. */
    bool waiting = false;
    /** Client, pet and species joined by " · "; empty when none is known. */
    QString names;
    QList<Badge> badges;

    /** The row read out as one text. */
    QString accessibleText() const;

    friend bool operator==(const IntakeRowContent &, const IntakeRowContent &) = default;
};
