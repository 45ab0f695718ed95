#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

/** A client of the store as the planner compares it: match keys of every name and number met. */
struct KnownClient
{
    QUuid id;
    QSet<QString> nameKeys;
    QSet<QString> phoneKeys;
    /** Every name met, repeats kept; only names that have a match key. */
    QStringList names;
    /** First-seen order, no repeats. */
    QStringList phoneNumbers;

    friend bool operator==(const KnownClient &, const KnownClient &) = default;
};
