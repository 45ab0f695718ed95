#pragma once

#include <QtWidgets/QStyledItemDelegate>

/**
 * Draws a client row of the groups section: the name at medium weight, the spellings and
 * contacts in small dimmed lines, then one line per pet. Long lines are cut, so a row's height
 * follows from its number of lines alone.
 */
class ImportGroupRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
