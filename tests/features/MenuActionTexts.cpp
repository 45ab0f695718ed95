/*
 * Flattens a menu tree into one list of lines by depth-first recursion.
 */
#include "MenuActionTexts.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

using namespace Qt::StringLiterals;

QStringList menuActionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        texts.append(action->text());
        if (action->menu()) {
            // Each return adds two blanks, so a text two submenus deep gets four.
            for (const QString &child : menuActionTexts(action->menu()))
                texts.append(u"  "_s + child);
        }
    }
    return texts;
}
