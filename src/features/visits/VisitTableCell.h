#pragma once

#include "features/lists/ListRowPainting.h"
#include "features/visits/VisitRowContent.h"

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtWidgets/QStyledItemDelegate>

/**
 * A cell of a visit row: its column's content over the row's colour marking, a bar in the
 * date cell and a tint in the others. It draws the row's content, made once by the table
 * model; section rows are drawn by the table itself.
 */
class VisitTableCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    /** Chips shown before "+N". */
    static int chipLimit();
    /** The room inside a cell, past the reach of its colour marking. */
    static QRect contentRect(const QRect &cell, int column);
    /** The chips of a markers cell: as many as fit its content, at most chipLimit(), then "+N". */
    static ListRowPainting::Chips chipLayout(const QList<AppliedTag> &chips, const QRect &content,
                                            const QFont &body);
    /** The height every row gets. */
    static int rowHeight(const QFont &body);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
