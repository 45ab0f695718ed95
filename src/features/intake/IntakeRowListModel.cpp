/*
 * Supplies the shared list model with IntakeRow's content and single-line height functions.
 */
#include "features/intake/IntakeRowListModel.h"

#include "features/intake/IntakeRow.h"

IntakeRowListModel::IntakeRowListModel(QObject *parent)
    : RowContentListModel(&IntakeRow::content, &IntakeRow::singleLineHeight, parent)
{
}
