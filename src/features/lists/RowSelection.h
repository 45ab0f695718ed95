#pragma once

class QAbstractItemView;
class QModelIndex;

/** The selection a list model keeps, shown on its item view. */
class RowSelection
{
public:
    RowSelection() = delete;

    /**
     * Makes index the current and only selected row and scrolls to it, or clears the selection
     * for an invalid index. `following` is set meanwhile, so that the view's selection signals
     * are not written back to the model.
     */
    static void show(QAbstractItemView &view, const QModelIndex &index, bool &following);
};
