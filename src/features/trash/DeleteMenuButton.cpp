/*
 * Builds a menu entry that takes its look from the deletion flow and hands the choice back to it.
 */
#include "features/trash/DeleteMenuButton.h"

#include "features/trash/TrashDeletionFlow.h"

#include <QtCore/QPointer>

using namespace Qt::StringLiterals;

MenuEntry DeleteMenuButton::entry(const QString &title, TrashRootType root, const QUuid &id,
                                  TrashDeletionFlow &flow)
{
    // The flow is held by a guarded pointer: if it is destroyed first, choosing the entry does
    // nothing.
    MenuEntry entry = MenuEntry::action(title, [flow = QPointer<TrashDeletionFlow>(&flow), root, id] {
        if (flow)
            flow->requestDeletion(root, id);
    });
    const TrashDeletionFlow::EntryLook look = flow.entryLook();
    entry.symbolName = u"trash"_s;
    entry.enabled = look.enabled;
    entry.toolTip = look.toolTip;
    return entry;
}
