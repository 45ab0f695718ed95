/*
 * Moves a view's current row and selection to one index, raising the caller's flag for exactly the
 * span of the change.
 */
#include "features/lists/RowSelection.h"

#include <QtCore/QItemSelectionModel>
#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QAbstractItemView>

void RowSelection::show(QAbstractItemView &view, const QModelIndex &index, bool &following)
{
    QItemSelectionModel *selection = view.selectionModel();
    // The early return also skips scrollTo, so a row already shown as selected stays where the
    // user scrolled it.
    if (index == selection->currentIndex() && selection->isSelected(index))
        return;
    const QScopedValueRollback rollback(following, true);
    if (index.isValid()) {
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view.scrollTo(index);
    } else {
        selection->clear();
    }
}
