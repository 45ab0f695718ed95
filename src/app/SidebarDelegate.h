#pragma once

#include <QtWidgets/QStyledItemDelegate>

/** Sidebar rows: roomier than list rows, the group header small and dimmed, a count as a pill. */
class SidebarDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
