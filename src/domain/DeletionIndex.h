#pragma once

#include <QtCore/QSet>
#include <QtCore/QUuid>

/** The records the trash currently hides from every query. */
struct DeletionIndex
{
    QSet<QUuid> clientIDs;
    QSet<QUuid> petIDs;
    QSet<QUuid> visitIDs;

    static DeletionIndex empty() { return {}; }

    friend bool operator==(const DeletionIndex &, const DeletionIndex &) = default;
};
