/*
 * Places, draws and hit-tests tag chips without creating a widget for each. layout() computes the
 * rectangles, and the other methods take that result back together with the chip list. Rectangle i
 * belongs to chip i, so they must get the same list, in the same order, that layout() was given.
 */
#include "features/organisation/DrawnTagChips.h"

#include "features/organisation/TagChip.h"
#include "features/organisation/TagChipRow.h"
#include "features/organisation/TagChipText.h"
#include "features/shared/brand/TextStyle.h"

#include <QtGui/QPainter>
#include <QtGui/QPalette>

namespace {

constexpr int drawnChipGap = 4;

QFont drawnChipOverflowFont(const QFont &body)
{
    return TextStyle::font(body, TextStyle::Caption2, QFont::DemiBold);
}

} // namespace

DrawnTagChips::Layout DrawnTagChips::layout(const QList<AppliedTag> &chips, int limit, const QRect &area,
                                            const QFont &body, bool fit)
{
    // Text width plus 8 pixels of padding, or 0 when nothing is hidden. It is asked again for each
    // count, because the title names the number hidden and can widen as that grows.
    const auto overflowWidth = [&body](qsizetype hidden) {
        return hidden > 0 ? QFontMetrics(drawnChipOverflowFont(body))
                                    .horizontalAdvance(TagChipText::overflowTitle(hidden)) + 8
                          : 0;
    };
    QList<QSize> sizes;
    for (qsizetype index = 0; index < chips.size() - TagChipText::hiddenCount(chips.size(), limit); ++index)
        sizes.append(TagChip::sizeFor(chips[index], true, body));

    qsizetype shown = sizes.size();
    // Drops chips from the end until the rest fits. Three chips of 50 in an area of 130 need 3 *
    // 54 = 162 and fail; two with a "+1" of 20 need 20 + 2 * 54 = 128 and pass. The last chip is
    // kept untested and cut below.
    for (; fit && shown > 1; --shown) {
        int width = overflowWidth(chips.size() - shown);
        for (qsizetype index = 0; index < shown; ++index)
            width += sizes[index].width() + drawnChipGap;
        if (width <= area.width() + drawnChipGap)
            break;
    }
    Layout layout;
    const int overflow = overflowWidth(chips.size() - shown);
    int x = area.left();
    for (qsizetype index = 0; index < shown; ++index) {
        QSize size = sizes[index];
        if (fit && shown == 1) {
            // A lone chip of 120 in an area of 100 with a "+N" of 20 gets 100 - 20 - 4 = 76. It
            // never becomes narrower than it is high, even when the room is smaller or negative.
            const int room = area.width() - overflow - (overflow > 0 ? drawnChipGap : 0);
            size.setWidth(std::max(std::min(size.width(), room), size.height()));
        }
        layout.chips.append(QRect(QPoint(x, area.top() + (area.height() - size.height()) / 2), size));
        x += size.width() + drawnChipGap;
    }
    if (overflow > 0)
        layout.overflow = QRect(x, area.top(), overflow, area.height());
    return layout;
}

void DrawnTagChips::paint(QPainter &painter, const Layout &layout, const QList<AppliedTag> &chips,
                          const QFont &body, const QPalette &palette, const QColor &text, int right)
{
    QPalette chipPalette = palette;
    // The text colour travels to TagChip::paint in the WindowText role of a copy, which leaves the
    // caller's palette unchanged.
    chipPalette.setColor(QPalette::WindowText, text);
    for (qsizetype chip = 0; chip < layout.chips.size(); ++chip) {
        // Chips run from left to right, so the first one past the limit ends the loop.
        if (layout.chips[chip].right() > right)
            break;
        TagChip::paint(painter, layout.chips[chip], chips[chip], true, body, chipPalette);
    }
    // The "+N" lies to the right of all chips, so it is drawn only if each of them was, and its
    // number then matches what is visible.
    if (!layout.overflow.isNull() && layout.overflow.right() <= right) {
        painter.setFont(drawnChipOverflowFont(body));
        painter.setPen(text);
        painter.drawText(layout.overflow, Qt::AlignCenter,
                         TagChipText::overflowTitle(chips.size() - layout.chips.size()));
    }
}

QString DrawnTagChips::helpAt(const Layout &layout, const QList<AppliedTag> &chips, const QPoint &point)
{
    // A null rectangle contains no point, so a layout without "+N" falls through to the chips.
    if (layout.overflow.contains(point))
        return TagChipText::overflowHelp();
    for (qsizetype chip = 0; chip < layout.chips.size(); ++chip) {
        if (layout.chips[chip].contains(point))
            return TagChipText::helpText(chips[chip]);
    }
    return {};
}

bool DrawnTagChips::openAllAt(const Layout &layout, const QList<AppliedTag> &chips, const QPoint &point,
                              QWidget *viewport)
{
    if (!viewport || !layout.overflow.contains(point))
        return false;
    TagChipRow::popupAll(chips, viewport, layout.overflow);
    return true;
}
