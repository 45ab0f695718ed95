/*
 * Paints the sidebar's rows and tells the list how high they are. A row is an error message, a
 * disabled header or an ordinary entry, tested in that order, because an error row is disabled
 * too. An entry is built up in layers: background, focus mark, icon, count, and last the text in
 * the width that is left. Painting and measuring share the constants and the error text helpers
 * below; the two must change together, or an error text no longer fits the height reserved for it.
 */
#include "app/SidebarDelegate.h"

#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/navigation/SidebarModel.h"
#include "features/shared/widgets/FocusMark.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>

namespace {

// The side margin keeps a row's background off the edges of the list; the inner padding separates
// the contents within that background.
constexpr int sideMargin = 8;
constexpr int innerPadding = 8;
constexpr int iconSize = 18;
constexpr int errorIconSize = 14;
constexpr int errorLines = 3;

// Shrinks the font to 85 percent, so 10 points become 8.5. Both paint and sizeHint must measure
// with this font.
QFont errorFont(const QFont &font)
{
    QFont small = font;
    small.setPointSizeF(font.pointSizeF() * 0.85);
    return small;
}

// At most errorLines lines, the last one elided; the tooltip holds the whole text.
QString errorLinesText(const QString &text, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    // The height of 100000 stands for no limit, so the result is the height the wrapped text
    // wants. The width is raised to at least 1 because a very narrow list can make it zero or
    // negative.
    const QRect all = metrics.boundingRect(QRect(0, 0, std::max(width, 1), 100000),
                                           Qt::TextWordWrap, text);
    // With a line spacing of 14 the limit is 42, and a text up to that height is returned
    // unchanged.
    if (all.height() <= errorLines * metrics.lineSpacing())
        return text;
    const QString ellipsis(QChar(0x2026));
    QString shortened = text;
    // Cuts a tenth at a time, at least one character, and measures again with the ellipsis: 200
    // characters become 180, then 162. That takes few measurements for a long text, but may cut
    // somewhat more than needed. The loop stops at one character even if that does not fit.
    while (shortened.size() > 1
           && metrics.boundingRect(QRect(0, 0, std::max(width, 1), 100000), Qt::TextWordWrap,
                                   shortened + ellipsis)
                   .height()
               > errorLines * metrics.lineSpacing())
        shortened.chop(std::max<qsizetype>(1, shortened.size() / 10));
    return shortened + ellipsis;
}

} // namespace

// Each way out has to restore the painter saved at the start, since the view uses the same painter
// for the next row.
void SidebarDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette &palette = option.palette;
    // Taking one pixel off above and below leaves a gap of two between the backgrounds of
    // neighbouring rows.
    const QRect row = option.rect.adjusted(sideMargin, 1, -sideMargin, -1);

    if (index.data(SidebarModel::ErrorRole).toBool()) {
        // Why the groups may be out of date, wrapped into the rows it is given.
        // The row is disabled, but its words must read as well as any other.
        const QColor textColor = palette.color(QPalette::Active, QPalette::WindowText);
        const QRect iconRect(row.left() + innerPadding, row.top() + 4, errorIconSize, errorIconSize);
        SymbolIcon::icon(index.data(SidebarModel::SymbolNameRole).toString(), textColor)
            .paint(painter, iconRect);
        const QFont font = errorFont(option.font);
        painter->setFont(font);
        painter->setPen(textColor);
        // The text begins 30 pixels into the row: padding 8, icon 14, padding 8. With 8 more on
        // the right and the two side margins it is 54 narrower than the whole row, the same amount
        // sizeHint subtracts.
        const QRect textRect = row.adjusted(2 * innerPadding + errorIconSize, 2, -innerPadding, -2);
        const QString text = errorLinesText(index.data(Qt::DisplayRole).toString(), font,
                                            textRect.width());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        painter->restore();
        return;
    }

    if (!(index.flags() & Qt::ItemIsEnabled)) {
        // The "Gruppen" header.
        QFont font = option.font;
        font.setPointSizeF(font.pointSizeF() * 0.85);
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(palette.color(QPalette::PlaceholderText));
        // Aligned to the bottom, so spare height falls above the header and it sits close to the
        // groups it heads.
        painter->drawText(row.adjusted(innerPadding, 0, 0, -4), Qt::AlignLeft | Qt::AlignBottom,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
        return;
    }

    const bool selected = option.state & QStyle::State_Selected;
    QColor textColor = palette.color(QPalette::WindowText);
    if (selected) {
        // Background and text take their colours from the same group, so they still match when the
        // window is inactive and the highlight changes.
        const QPalette::ColorGroup group =
            option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette.color(group, QPalette::Highlight));
        painter->drawRoundedRect(row, 6, 6);
        textColor = palette.color(group, QPalette::HighlightedText);
    } else if (option.state & QStyle::State_MouseOver) {
        // A faint tint of the text colour, so it stands out on light and dark palettes alike.
        QColor hover = palette.color(QPalette::WindowText);
        hover.setAlphaF(0.07f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(hover);
        painter->drawRoundedRect(row, 6, 6);
    }
    if (option.state & QStyle::State_HasFocus)
        FocusMark::paint(*painter, row, palette, selected);

    // The 1 makes up for QRect::center rounding down. In a row 28 high starting at 0 the centre is
    // 13, the icon starts at 13 - 9 + 1 = 5 and ends at 22, which leaves 5 pixels above and below.
    const QRect iconRect(row.left() + innerPadding, row.center().y() - iconSize / 2 + 1, iconSize,
                         iconSize);
    const QString symbol = index.data(SidebarModel::SymbolNameRole).toString();
    SymbolIcon::icon(symbol, textColor).paint(painter, iconRect);

    QRect textRect = row.adjusted(innerPadding + iconSize + innerPadding, 0, -innerPadding, 0);
    const QString badge = index.data(SidebarModel::BadgeRole).toString();
    if (!badge.isEmpty()) {
        const QFontMetrics metrics(option.font);
        const int height = metrics.height() + 2;
        // Never narrower than high, so a short count gives a circle: at height 18 a digit 5 wide
        // would need 17 and gets 18.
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
        // The text gives way to the count: it now ends 8 pixels before the pill and is elided to
        // that width below.
        textRect.setRight(pill.left() - innerPadding);
    }

    painter->setFont(option.font);
    painter->setPen(textColor);
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
    painter->restore();
}

// For an error row the height follows from the wrapped text, which depends on the width of the
// view at the time of the call; 200 stands in when there is no view. The width returned is only
// the fixed part, 54, so a long message does not ask for a wider list.
QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(SidebarModel::ErrorRole).toBool()) {
        const QFont font = errorFont(option.font);
        const int width = 2 * sideMargin + 3 * innerPadding + errorIconSize;
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        const int textWidth = (view ? view->viewport()->width() : 200) - width;
        const QString text = errorLinesText(index.data(Qt::DisplayRole).toString(), font, textWidth);
        const QRect bounds = QFontMetrics(font).boundingRect(
            QRect(0, 0, std::max(textWidth, 1), 100000), Qt::TextWordWrap, text);
        // Painting takes 3 pixels off the row above and below the text, 6 in all, which leaves 2
        // to spare.
        return {width, bounds.height() + 8};
    }
    // A font 16 high gives 18 + 12 = 30, of which paint leaves 28 for the background.
    const int height = std::max(option.fontMetrics.height(), iconSize) + 12;
    const int width = 2 * sideMargin + 3 * innerPadding + iconSize
        + option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    return {width, height};
}

#include "moc_SidebarDelegate.cpp"
