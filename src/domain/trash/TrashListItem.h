#pragma once

#include "domain/trash/TrashEntryRecord.h"

#include <QtCore/QList>
#include <QtCore/QString>

/** One row of the trash list. */
struct TrashListItem
{
    struct Owner
    {
        /** The owner's own trash entry. */
        QUuid entryID;
        TrashRootType root = TrashRootType::Client;
        QString name;

        friend bool operator==(const Owner &, const Owner &) = default;
    };

    TrashEntryRecord entry;
    QString title;
    std::optional<QString> detail;
    /** Cards above this one that are in the trash themselves, outermost first. */
    QList<Owner> owners;
    QDateTime effectivePurgeDate;
    /** A change of this entry still waits to be sent. */
    bool pendingTransfer = false;

    std::optional<QString> ownerHint() const;

    friend bool operator==(const TrashListItem &, const TrashListItem &) = default;
};
