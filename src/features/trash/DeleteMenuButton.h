#pragma once

#include "domain/trash/TrashRootType.h"
#include "features/shared/menus/MenuEntry.h"

#include <QtCore/QUuid>

class TrashDeletionFlow;

/**
 * The delete entry of a card's context menu ("Kunde löschen …"): disabled with the gate's
 * reason as help while deleting is refused. It holds the card's kind and id, never a row, so a
 * reload under the open menu changes nothing; choosing it hands the card to the flow.
 */
class DeleteMenuButton
{
public:
    DeleteMenuButton() = delete;

    /** Built each time the menu is drawn, so the gate is asked anew. */
    static MenuEntry entry(const QString &title, TrashRootType root, const QUuid &id,
                           TrashDeletionFlow &flow);
};
