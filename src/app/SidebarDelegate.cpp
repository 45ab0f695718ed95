#include "app/SidebarDelegate.h"

#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/navigation/SidebarModel.h"

#include <QtGui/QPainter>

namespace {

constexpr int sideMargin = 8;
constexpr int innerPadding = 8;
constexpr int iconSize = 18;

} // namespace

void SidebarDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette &palette = option.palette;
    const QRect row = option.rect.adjusted(sideMargin, 1, -sideMargin, -1);

    if (!(index.flags() & Qt::ItemIsEnabled)) {
        // The "Gruppen" header.
        QFont font = option.font;
        font.setPointSizeF(font.pointSizeF() * 0.85);
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(palette.color(QPalette::PlaceholderText));
        painter->drawText(row.adjusted(innerPadding, 0, 0, -4), Qt::AlignLeft | Qt::AlignBottom,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
        return;
    }

    const bool selected = option.state & QStyle::State_Selected;
    QColor textColor = palette.color(QPalette::WindowText);
    if (selected) {
        const QPalette::ColorGroup group =
            option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette.color(group, QPalette::Highlight));
        painter->drawRoundedRect(row, 6, 6);
        textColor = palette.color(group, QPalette::HighlightedText);
    } else if (option.state & QStyle::State_MouseOver) {
        QColor hover = palette.color(QPalette::WindowText);
        hover.setAlphaF(0.07f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(hover);
        painter->drawRoundedRect(row, 6, 6);
    }

    const QRect iconRect(row.left() + innerPadding, row.center().y() - iconSize / 2 + 1, iconSize,
                         iconSize);
    const QString symbol = index.data(SidebarModel::SymbolNameRole).toString();
    SymbolIcon::icon(symbol, textColor).paint(painter, iconRect);

    QRect textRect = row.adjusted(innerPadding + iconSize + innerPadding, 0, -innerPadding, 0);
    const QString badge = index.data(SidebarModel::BadgeRole).toString();
    if (!badge.isEmpty()) {
        const QFontMetrics metrics(option.font);
        const int height = metrics.height() + 2;
        const int width = std::max(height, metrics.horizontalAdvance(badge) + 12);
        const QRect pill(row.right() - innerPadding - width, row.center().y() - height / 2 + 1,
                         width, height);
        QColor fill = textColor;
        fill.setAlphaF(0.15f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(pill, height / 2.0, height / 2.0);
        painter->setPen(textColor);
        painter->drawText(pill, Qt::AlignCenter, badge);
        textRect.setRight(pill.left() - innerPadding);
    }

    painter->setFont(option.font);
    painter->setPen(textColor);
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
    painter->restore();
}

QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int height = std::max(option.fontMetrics.height(), iconSize) + 12;
    const int width = 2 * sideMargin + 3 * innerPadding + iconSize
        + option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    return {width, height};
}
