#pragma once

#include <QtWidgets/QStyledItemDelegate>

/** Draws a shop table's status column as its badges; every other cell as usual. */
class ShopBadgeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
