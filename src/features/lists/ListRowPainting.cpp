/*
 * Paints the parts that list rows share and answers mouse questions about their chips. layoutChips
 * computes the rectangles once per use, and paintChips, chipHelp and clickOverflow read them, so
 * that what is hit matches what was laid out. Those three need the same chip list the layout was
 * made from, because rectangles and chips are matched by index. No state is kept between calls.
 */
#include "features/lists/ListRowPainting.h"

#include "features/organisation/tags/TagChip.h"
#include "features/organisation/tags/TagChipRow.h"
#include "features/organisation/tags/TagChipText.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/cards/ColorMarking.h"
#include "features/shared/widgets/FocusMark.h"
#include "features/shared/widgets/PlainToolTip.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QToolTip>

namespace {

constexpr int listRowChipGap = 4;

QFont listRowOverflowFont(const QFont &body)
{
    return TextStyle::font(body, TextStyle::Caption2, QFont::DemiBold);
}

} // namespace

// Draws the runs one after another on a shared baseline. The first run that does not fit is elided
// and ends the line, so later runs are dropped. With x 10, right 110 and widths 70 and 50, the
// first run is drawn whole and the second is elided to the remaining 30. Each run's metrics must
// belong to its font, and the painter keeps the last font and pen.
void ListRowPainting::drawRuns(QPainter *painter, std::initializer_list<Run> runs, int x, int baseline, int right)
{
    for (const Run &run : runs) {
        const int available = right - x;
        if (run.text.isEmpty())
            continue;
        if (available <= 0)
            return;
        painter->setFont(run.font);
        painter->setPen(run.color);
        const int width = run.metrics.horizontalAdvance(run.text);
        if (width > available) {
            painter->drawText(QPoint(x, baseline), run.metrics.elidedText(run.text, Qt::ElideRight, available));
            return;
        }
        painter->drawText(QPoint(x, baseline), run.text);
        x += width;
    }
}

QColor ListRowPainting::primary(const QStyleOptionViewItem &option)
{
    const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    return option.state & QStyle::State_Selected ? option.palette.color(group, QPalette::HighlightedText)
                                                 : option.palette.color(group, QPalette::Text);
}

QColor ListRowPainting::secondary(const QStyleOptionViewItem &option)
{
    // On a selected row the secondary colour is derived from the highlighted text, slightly
    // transparent, so it goes with the selection fill.
    if (!(option.state & QStyle::State_Selected))
        return SystemColor::secondary(option.palette);
    QColor dimmed = option.palette.color(QPalette::HighlightedText);
    dimmed.setAlphaF(0.8f);
    return dimmed;
}

// Paints from back to front: selection or hover fill, colour marking, focus mark. Another order
// would cover the marking with the fill. Pen and brush are left changed, so callers set their own
// afterwards.
void ListRowPainting::paintGround(QPainter *painter, const QStyleOptionViewItem &option, const QRect &marking,
                                  const std::optional<TagColor> &color)
{
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    if (selected || option.state & QStyle::State_MouseOver) {
        QColor fill = option.palette.color(group, QPalette::Highlight);
        // Selection wins over hover. The hover fill is a faint veil of the text colour, so it
        // follows light and dark palettes.
        if (!selected) {
            fill = option.palette.color(QPalette::Text);
            fill.setAlphaF(0.06f);
        }
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(marking, 6, 6);
    }
    ColorMarking::listRow(color, selected)
        .paint(painter, marking.adjusted(8, 3, -8, -3), ColorMarking::Appearance::from(option.palette),
               option.palette.color(QPalette::Base), option.direction);
    if (option.state & QStyle::State_HasFocus)
        FocusMark::paint(*painter, marking, option.palette, selected);
}

// Places the chips that are not hidden from left to right, then the overflow chip if there are
// hidden ones. A chip at x 10 with width 50 puts the next one at 64. The row's width is not
// considered here; paintChips leaves out what goes past its end. Without hidden chips the overflow
// stays a null rectangle, which contains no point.
ListRowPainting::Chips ListRowPainting::layoutChips(const QList<AppliedTag> &chips, int limit, QPoint topLeft,
                                                    const QFont &body)
{
    Chips layout;
    const qsizetype hidden = TagChipText::hiddenCount(chips.size(), limit);
    int x = topLeft.x();
    for (qsizetype index = 0; index < chips.size() - hidden; ++index) {
        const QSize size = TagChip::sizeFor(chips[index], true, body);
        layout.chips.append(QRect(QPoint(x, topLeft.y()), size));
        x += size.width() + listRowChipGap;
    }
    if (hidden > 0) {
        const QFontMetrics metrics(listRowOverflowFont(body));
        // The extra 8 pixels leave 4 on each side of the centred text.
        const int width = metrics.horizontalAdvance(TagChipText::overflowTitle(hidden)) + 8;
        layout.overflow = QRect(x, topLeft.y(), width, chipHeight(body));
    }
    return layout;
}

int ListRowPainting::chipHeight(const QFont &body)
{
    // Measures an empty tag, so the height is available without a real one; this relies on the
    // height depending on the font and not on the tag.
    return TagChip::sizeFor(AppliedTag{}, true, body).height();
}

void ListRowPainting::paintChips(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QList<AppliedTag> &chips, const Chips &layout, int end)
{
    painter->save();
    painter->setClipRect(option.rect);
    const QColor text = primary(option);
    QPalette chipPalette = option.palette;
    chipPalette.setColor(QPalette::WindowText, text);
    for (qsizetype chip = 0; chip < layout.chips.size(); ++chip) {
        // right() is the last pixel inside the rectangle, so a chip at x 10 with width 50 still
        // fits an end of 59. Later chips lie further right, so the loop can stop, and the overflow
        // chip then fails the same test.
        if (layout.chips[chip].right() > end)
            break;
        TagChip::paint(*painter, layout.chips[chip], chips[chip], true, option.font, chipPalette);
    }
    if (!layout.overflow.isNull() && layout.overflow.right() <= end) {
        painter->setFont(listRowOverflowFont(option.font));
        painter->setPen(text);
        painter->drawText(layout.overflow, Qt::AlignCenter,
                          TagChipText::overflowTitle(chips.size() - layout.chips.size()));
    }
    painter->restore();
}

QString ListRowPainting::chipHelp(const QList<AppliedTag> &chips, const Chips &layout, QPoint point)
{
    if (layout.overflow.contains(point))
        return TagChipText::overflowHelp();
    for (qsizetype chip = 0; chip < layout.chips.size(); ++chip) {
        if (layout.chips[chip].contains(point))
            return TagChipText::helpText(chips[chip]);
    }
    // Between chips the text is empty, which showHelp takes as a request to hide the tooltip.
    return {};
}

bool ListRowPainting::clickOverflow(const QList<AppliedTag> &chips, const Chips &layout, QPoint point,
                                    QAbstractItemView *view)
{
    if (!view || !layout.overflow.contains(point))
        return false;
    // The popup receives the whole chip list, not just the hidden ones, and the overflow rectangle
    // is handed over together with the viewport.
    TagChipRow::popupAll(chips, view->viewport(), layout.overflow);
    return true;
}

std::optional<QPoint> ListRowPainting::leftRelease(const QEvent *event)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return std::nullopt;
    // The cast is valid only because the type was checked first: a button release arrives as a
    // QMouseEvent.
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return std::nullopt;
    return mouse->position().toPoint();
}

bool ListRowPainting::showHelp(QHelpEvent *event, QAbstractItemView *view, const QString &help)
{
    if (help.isEmpty()) {
        // Hides a tooltip still showing from a neighbouring chip, which would otherwise describe
        // the wrong spot.
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    QToolTip::showText(event->globalPos(), PlainToolTip::html(help), view->viewport());
    return true;
}
