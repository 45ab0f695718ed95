/*
 * Paints a status cell in two passes: the style draws the empty cell, which keeps its usual
 * selection and hover look, and the badge goes on top. Both paint() and sizeHint() measure the
 * badge through StatusBadge::sizeFor(), so the space reserved fits what is drawn.
 */
#include "features/shop/sales/ShopSaleStatusDelegate.h"

#include "features/shared/widgets/StatusBadge.h"
#include "features/shop/sales/ShopSalesTableModel.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

void ShopSaleStatusDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Without this the style would draw the plain status text beneath the badge.
    background.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const QString text = index.data(Qt::DisplayRole).toString();
    const auto tone = StatusTone(index.data(ShopSalesTableModel::StatusToneRole).toInt());
    const QSize size = StatusBadge::sizeFor(text, option.font);
    QRect badge(QPoint(0, 0), size);
    // Centring settles the vertical position; moveLeft() then replaces the horizontal one, so a
    // cell starting at 100 has its badge at 104.
    badge.moveCenter(option.rect.center());
    badge.moveLeft(option.rect.left() + 4);
    const QColor color = option.state & QStyle::State_Selected
        ? option.palette.color(QPalette::HighlightedText)
        : statusToneColor(tone, option.palette);
    painter->save();
    StatusBadge::paint(*painter, badge, text, tone, color, option.font);
    painter->restore();
}

QSize ShopSaleStatusDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QSize badge = StatusBadge::sizeFor(index.data(Qt::DisplayRole).toString(), option.font);
    // The 8 pixels cover the left inset of 4 used in paint() and the same on the right: a 60 by 18
    // badge asks for 68 by at least 24.
    return QSize(badge.width() + 8, std::max(badge.height() + 6, QStyledItemDelegate::sizeHint(option, index).height()));
}

#include "moc_ShopSaleStatusDelegate.cpp"
