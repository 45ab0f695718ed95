#pragma once

#include <QtWidgets/QStyledItemDelegate>

/** Draws the sales table's status cell as a badge in its tone, as the sale card shows it. */
class ShopSaleStatusDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
