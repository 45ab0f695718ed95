#pragma once

#include "domain/trash/TrashTexts.h"

#include <QtCore/QUuid>

/** What a delete would move to the trash, shown before asking. */
struct DeletionPreview
{
    /** A part below the card that was already moved to the trash on its own. */
    using DeletedPart = TrashTexts::Card;

    TrashRootType root = TrashRootType::Client;
    QUuid rootID;
    QString title;
    int pets = 0;
    int visits = 0;
    int contacts = 0;
    int facts = 0;
    int sections = 0;
    int shopSales = 0;
    QList<DeletedPart> separatelyDeleted;

    /** "mit 1 Tier und 2 Besuchen"; absent when no pet or visit goes along. */
    std::optional<QString> includedText() const;
    QString confirmationTitle() const;
    /**
     * Only a sync server purges the trash after its 7 days; in a store without one an entry
     * stays until it is restored or deleted there.
     */
    QString confirmationMessage(bool hasServer) const;

    friend bool operator==(const DeletionPreview &, const DeletionPreview &) = default;
};
