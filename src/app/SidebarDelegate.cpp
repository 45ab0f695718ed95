#include "app/SidebarDelegate.h"

#include "features/shared/SidebarModel.h"

#include <QtGui/QPainter>

void SidebarDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    if (!(index.flags() & Qt::ItemIsEnabled)) {
        // The "Gruppen" header.
        QFont font = option.font;
        font.setPointSizeF(font.pointSizeF() * 0.85);
        font.setBold(true);
        painter->save();
        painter->setFont(font);
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        painter->drawText(option.rect.adjusted(10, 0, -8, 0), Qt::AlignLeft | Qt::AlignBottom,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);

    const QString badge = index.data(SidebarModel::BadgeRole).toString();
    if (badge.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(option.font);
    const int height = metrics.height() + 2;
    const int width = std::max(height, metrics.horizontalAdvance(badge) + 12);
    const QRect pill(option.rect.right() - width - 8, option.rect.center().y() - height / 2 + 1,
                     width, height);
    painter->setPen(Qt::NoPen);
    painter->setBrush(option.palette.color(QPalette::Mid));
    painter->drawRoundedRect(pill, height / 2.0, height / 2.0);
    painter->setPen(option.palette.color(QPalette::WindowText));
    painter->drawText(pill, Qt::AlignCenter, badge);
    painter->restore();
}

QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), option.fontMetrics.height()) + 10);
    return size;
}
