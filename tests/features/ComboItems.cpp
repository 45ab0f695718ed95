/*
 * Gathers the item texts from index 0 upwards; an empty box gives an empty list.
 */
#include "ComboItems.h"

#include <QtWidgets/QComboBox>

QStringList comboItems(const QComboBox &box)
{
    QStringList items;
    for (int index = 0; index < box.count(); ++index)
        items.append(box.itemText(index));
    return items;
}
