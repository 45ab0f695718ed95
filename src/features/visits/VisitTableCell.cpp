/*
 * Paints the cells of the visit table from the row content the model keeps, and answers tooltips
 * and clicks on the chips. paint takes its cut texts and chip places from shown, which computes
 * them once per content, column and width, and its symbols from a second cache. Tooltips and
 * clicks work out the chip places afresh with the same contentRect and chipLayout, so they hit
 * what was painted. The caches are mutable because painting and size hints are const calls.
 */
#include "features/visits/VisitTableCell.h"

#include "features/organisation/tags/TagChip.h"
#include "features/organisation/tags/TagChipRow.h"
#include "features/organisation/tags/TagChipText.h"
#include "features/shared/brand/Brand.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/cards/ColorMarking.h"
#include "features/shared/widgets/FocusMark.h"
#include "features/visits/VisitTableColumns.h"
#include "features/visits/VisitTableModel.h"

#include <QtCore/QtMath>
#include <QtGui/QFontMetrics>
#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QStaticText>
#include <QtWidgets/QAbstractItemView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int visitCellChipGap = 4;

ColorMarking visitCellMarking(const VisitRowContent &content, int column, bool selected)
{
    return VisitTableColumns::at(column).column == VisitColumn::Date
        ? ColorMarking::visitDateCell(content.color, selected)
        : ColorMarking::visitCell(content.color, selected);
}

/** The text cut at its end to fit `width`, or at its start for amounts. */
QString visitCellElided(const QString &text, const QFont &font, int width,
                        Qt::TextElideMode mode = Qt::ElideRight)
{
    return QFontMetrics(font).elidedText(text, mode, width);
}

/** The room after a symbol at the start of rect, the height of the font's ascent. */
QRect visitCellAfterSymbol(const QRect &rect, const QFont &font)
{
    // The symbol is a square with the font's ascent as its side: with an ascent of 12 the text
    // begins 12 + 4 = 16 pixels into the rect.
    return rect.adjusted(QFontMetrics(font).ascent() + VisitTableCell::symbolGap, 0, 0, 0);
}

ListRowPainting::Chips visitCellMovedChips(ListRowPainting::Chips chips, QPoint by)
{
    for (QRect &chip : chips.chips)
        chip.translate(by);
    // A null rect means that there is no "+N", and it is passed on as it is.
    if (!chips.overflow.isNull())
        chips.overflow.translate(by);
    return chips;
}

/** Beyond this many cells kept, what was shown is made again as it is painted. */
constexpr qsizetype visitCellShownLimit = 4096;

} // namespace

int VisitTableCell::chipLimit()
{
    return TagChipRow::listRowLimit(ListKind::Visits);
}

QRect VisitTableCell::contentRect(const QRect &cell, int column)
{
    // The marking reaches this far past the content, so it fills the cell.
    const QMarginsF reach = visitCellMarking({}, column, false).inset;
    // The margins count outwards, so a negative one shrinks the cell: -6 at the left moves that
    // edge by +6, and -6 at the right moves the other by -6. An empty content serves for the
    // lookup, so the room depends on the column and not on the row's colour or selection.
    return cell.adjusted(int(-reach.left()), int(-reach.top()), int(reach.right()), int(reach.bottom()));
}

ListRowPainting::Chips VisitTableCell::chipLayout(const QList<AppliedTag> &chips, const QRect &content,
                                                 const QFont &body)
{
    // With no chips hidden the width is 0, which further down also means that no "+N" is placed.
    // Otherwise it is the title's width plus 8 pixels.
    const auto overflowWidth = [&body](qsizetype hidden) {
        return hidden > 0 ? QFontMetrics(TextStyle::font(body, TextStyle::Caption2, QFont::DemiBold))
                                    .horizontalAdvance(TagChipText::overflowTitle(hidden)) + 8
                          : 0;
    };
    QList<QSize> sizes;
    // Only chips within the limit are measured; those beyond it count as hidden from the start.
    for (qsizetype index = 0; index < chips.size() - TagChipText::hiddenCount(chips.size(), chipLimit()); ++index)
        sizes.append(TagChip::sizeFor(chips[index], true, body));

    // Fewer chips until they and their "+N" fit the cell; a chip left alone is cut, not dropped.
    qsizetype shown = sizes.size();
    // For chips 40, 50 and 60 wide in a content of 130, three need 44 + 54 + 64 = 162, more than
    // 134. With two shown and a "+1" of 28 the sum is 28 + 44 + 54 = 126, so the loop stops there.
    // The "+N" is measured again in each round, as its number grows with every chip dropped.
    for (; shown > 1; --shown) {
        int width = overflowWidth(chips.size() - shown);
        for (qsizetype index = 0; index < shown; ++index)
            width += sizes[index].width() + visitCellChipGap;
        // Each chip was counted with a gap after it. When nothing is hidden the last gap is not
        // needed, so the content is granted one gap more.
        if (width <= content.width() + visitCellChipGap)
            break;
    }
    ListRowPainting::Chips layout;
    const int overflow = overflowWidth(chips.size() - shown);
    int x = content.left();
    for (qsizetype index = 0; index < shown; ++index) {
        QSize size = sizes[index];
        if (shown == 1) {
            const int room = content.width() - overflow - (overflow > 0 ? visitCellChipGap : 0);
            // A lone chip takes what the "+N" and its gap leave, but is never narrower than it is
            // high. In a content of 50 with a "+N" of 28, a chip of 60 by 16 gets 50 - 28 - 4 =
            // 18; in a content of 40 the room is 8 and it gets 16.
            size.setWidth(std::max(std::min(size.width(), room), size.height()));
        }
        layout.chips.append(QRect(QPoint(x, content.top() + (content.height() - size.height()) / 2), size));
        x += size.width() + visitCellChipGap;
    }
    if (overflow > 0)
        layout.overflow = QRect(x, content.top(), overflow, content.height());
    return layout;
}

int VisitTableCell::rowHeight(const QFont &body)
{
    // An empty tag is enough to measure a chip's height. Taking the larger of text and chip gives
    // rows with and without chips the same height: text of 17 and a chip of 20 make 28.
    const int line = std::max(QFontMetrics(body).height(), TagChip::sizeFor(AppliedTag{}, true, body).height());
    return line + 8;
}

QStaticText VisitTableCell::line(const QString &text)
{
    QStaticText prepared(text);
    // QStaticText guesses the format by default, so a name that looks like markup would otherwise
    // be laid out as rich text.
    prepared.setTextFormat(Qt::PlainText);
    return prepared;
}

void VisitTableCell::drawLine(QPainter *painter, const QRect &rect, const QStaticText &line, const QFont &font,
                              const QColor &color, Qt::Alignment alignment, Qt::LayoutDirection direction)
{
    painter->setFont(font);
    painter->setPen(color);
    const QFontMetricsF metrics(font);
    // Resolves leading and trailing for the layout direction, so AlignTrailing ends at the right
    // edge in a left-to-right layout and at the left edge in a right-to-left one. The vertical
    // part of the alignment is ignored, since the line is always centred.
    const Qt::Alignment horizontal = QStyle::visualAlignment(direction, alignment) & Qt::AlignHorizontal_Mask;
    const qreal width = line.size().width();
    qreal x = rect.x();
    if (horizontal & Qt::AlignRight)
        x += rect.width() - width;
    else if (horizontal & Qt::AlignHCenter)
        x += (rect.width() - width) / 2;
    // drawStaticText expects the top left corner, not the baseline: in a rect of height 28, an
    // ascent of 12 and a descent of 4 put the text 6 pixels below the top.
    const qreal y = rect.y() + (rect.height() - (metrics.ascent() + metrics.descent())) / 2;
    painter->drawStaticText(QPointF(x, y), line);
}

void VisitTableCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const VisitRowContent *content = VisitTableModel::contentOf(index);
    // Returns before the painter is saved, so save and restore stay paired.
    if (!content)
        return;
    const int number = index.column();
    const VisitColumn column = VisitTableColumns::at(number).column;
    const Qt::Alignment alignment = VisitTableColumns::at(number).alignment;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;

    painter->save();
    painter->setClipRect(option.rect);
    // Painted from back to front: selection, colour marking, focus mark, then content. An earlier
    // place for the content would let the fills cover it.
    if (selected)
        painter->fillRect(option.rect, option.palette.color(group, QPalette::Highlight));
    const QRect inner = contentRect(option.rect, number);
    visitCellMarking(*content, number, selected)
        .paint(painter, inner, ColorMarking::Appearance::from(option.palette),
               option.palette.color(group, QPalette::Base), option.direction);
    if (option.state & QStyle::State_HasFocus)
        FocusMark::paint(*painter, option.rect, option.palette, selected);

    const QColor primary = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    QColor secondary = SystemColor::secondary(option.palette);
    // The usual secondary colour is meant for the normal background, so on the highlight a fainter
    // form of the selected text colour replaces it.
    if (selected) {
        secondary = primary;
        secondary.setAlphaF(0.75f);
    }
    const QFont &font = option.font;
    // The reference points into m_shown and holds until that hash changes. Drawing symbols in
    // between is fine, since they are added to a hash of their own.
    const Shown &cell = shown(index, *content, inner, font);
    const int side = QFontMetrics(font).ascent();
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const auto drawSymbol = [&](const QString &name, const QColor &color) {
        painter->drawPixmap(inner.left(), inner.top() + (inner.height() - side) / 2,
                            symbol(name, color, side, ratio));
    };
    switch (column) {
    case VisitColumn::Date:
    case VisitColumn::Owner:
        drawLine(painter, inner, cell.line, font, primary, alignment, option.direction);
        break;
    case VisitColumn::Pet: {
        drawSymbol(content->petSymbol, selected ? primary : Brand::petrol());
        const QRect text = visitCellAfterSymbol(inner, font);
        // The name gets exactly the width reserved for it, and the breed begins where it ends; the
        // separator is already part of the breed's text.
        drawLine(painter, QRect(text.left(), text.top(), cell.split, text.height()), cell.line,
                 TextStyle::font(font, TextStyle::Body, QFont::Medium), primary, alignment,
                 option.direction);
        if (!cell.second.isNull()) {
            drawLine(painter, text.adjusted(cell.split, 0, 0, 0), cell.secondLine, font, primary,
                     alignment, option.direction);
        }
        break;
    }
    case VisitColumn::Service:
        drawLine(painter, inner, cell.line, font, content->service ? primary : secondary,
                 alignment, option.direction);
        break;
    case VisitColumn::Amount:
    case VisitColumn::Tip: {
        // As MoneyCell::paint draws it: at the trailing edge, a missing figure in the secondary colour.
        const MoneyCell &money = column == VisitColumn::Amount ? content->amount : content->tip;
        drawLine(painter, inner, cell.line, font, money.isKnown() ? primary : secondary,
                 Qt::AlignTrailing, option.direction);
        break;
    }
    case VisitColumn::Payment:
        drawLine(painter, inner, cell.line, font, content->paymentKnown ? primary : secondary,
                 alignment, option.direction);
        break;
    case VisitColumn::Status:
        drawSymbol(content->statusSymbol, primary);
        drawLine(painter, visitCellAfterSymbol(inner, font), cell.line, font, primary,
                 alignment, option.direction);
        break;
    case VisitColumn::Markers:
        // The kept places are relative to the content's corner, so they are moved to where this
        // cell lies now.
        ListRowPainting::paintChips(painter, option, content->chips,
                                    visitCellMovedChips(cell.chips, inner.topLeft()),
                                    option.rect.right());
        break;
    }
    painter->restore();
}

const VisitTableCell::Shown &VisitTableCell::shown(const QModelIndex &index,
                                                   const VisitRowContent &content,
                                                   const QRect &inner, const QFont &font) const
{
    // Kept by the content's address: dropped once the model lets contents go.
    const auto *model = static_cast<const VisitTableModel *>(index.model());
    // A freed content's address may be given to another row, whose cells would then show the old
    // texts; the generation check prevents that. The font applies to all entries, so a new one
    // empties the cache as well.
    if (model->contentsGeneration() != m_shownGeneration || font != m_shownFont
        || m_shown.size() > visitCellShownLimit) {
        m_shown.clear();
        m_shownGeneration = model->contentsGeneration();
        m_shownFont = font;
    }
    Shown &cell = m_shown[{&content, index.column()}];
    // A new entry starts with width -1 and so is filled below. After a column is resized, its
    // entries are redone one by one as they are painted. The height is not compared, because
    // sizeHint gives all rows one height per font.
    if (cell.width == inner.width())
        return cell;
    cell = Shown();
    cell.width = inner.width();
    switch (VisitTableColumns::at(index.column()).column) {
    case VisitColumn::Date:
        cell.text = visitCellElided(content.date, font, inner.width());
        break;
    case VisitColumn::Owner:
        cell.text = visitCellElided(content.owner, font, inner.width());
        break;
    case VisitColumn::Pet: {
        const QRect text = visitCellAfterSymbol(inner, font);
        const QFont name = TextStyle::font(font, TextStyle::Body, QFont::Medium);
        // Rounded up, so a name that fits is never cut for a fraction of a pixel.
        cell.split = std::min(text.width(),
                              qCeil(QFontMetricsF(name).horizontalAdvance(content.petName)));
        cell.text = visitCellElided(content.petName, name, cell.split);
        const QString breed = content.petBreed.value_or(QString());
        if (!breed.isEmpty() && cell.split < text.width())
            cell.second = visitCellElided(breed, font, text.width() - cell.split);
        break;
    }
    case VisitColumn::Service:
        cell.text = visitCellElided(content.serviceText(), font, inner.width());
        break;
    case VisitColumn::Amount:
        cell.text = content.amount.shownText(font, inner.width());
        break;
    case VisitColumn::Tip:
        cell.text = content.tip.shownText(font, inner.width());
        break;
    case VisitColumn::Payment:
        cell.text = visitCellElided(content.payment, font, inner.width());
        break;
    case VisitColumn::Status:
        cell.text = visitCellElided(content.status, font, visitCellAfterSymbol(inner, font).width());
        break;
    case VisitColumn::Markers:
        // Laid out from 0, 0 so that the result stays valid when the row scrolls to another place.
        cell.chips = chipLayout(content.chips, QRect(QPoint(0, 0), inner.size()), font);
        break;
    }
    cell.line = VisitTableCell::line(cell.text);
    if (!cell.second.isNull())
        cell.secondLine = VisitTableCell::line(cell.second);
    return cell;
}

const QPixmap &VisitTableCell::symbol(const QString &name, const QColor &color, int side,
                                      qreal ratio) const
{
    // The pixel ratio is part of the key, so a window moved to a screen with another scale gets
    // pixmaps made for it. The returned reference is meant for immediate use, as the next
    // insertion may move the entries.
    const SymbolKey key{name, color.rgba(), side, ratio};
    auto kept = m_symbols.find(key);
    if (kept == m_symbols.end())
        kept = m_symbols.insert(key, SymbolIcon::icon(name, color).pixmap(QSize(side, side), ratio));
    return *kept;
}

QSize VisitTableCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Keeps the lookup in m_sizes within bounds, also for an invalid index, whose column is -1 and
    // becomes 0.
    const int column = std::clamp(index.column(), 0, VisitTableColumns::count - 1);
    // Asked whenever the table lays its rows out: the sizes are kept per font.
    if (option.font != m_sizeFont || m_sizes.isEmpty()) {
        m_sizeFont = option.font;
        const int height = rowHeight(option.font);
        m_sizes.clear();
        for (int each = 0; each < VisitTableColumns::count; ++each)
            m_sizes.append({VisitTableColumns::scaled(VisitTableColumns::at(each).idealWidth, option.font), height});
    }
    return m_sizes[column];
}

bool VisitTableCell::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    const VisitRowContent *content = VisitTableModel::contentOf(index);
    // Other help events and rows without content go to the base class. For a tooltip on the
    // remaining columns the help text stays empty.
    if (!content || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QString help;
    switch (VisitTableColumns::at(index.column()).column) {
    case VisitColumn::Pet:
        help = content->petHelp;
        break;
    case VisitColumn::Markers:
        help = ListRowPainting::chipHelp(
            content->chips, chipLayout(content->chips, contentRect(option.rect, index.column()), option.font),
            event->pos());
        break;
    default:
        break;
    }
    return ListRowPainting::showHelp(event, view, help);
}

bool VisitTableCell::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    const VisitRowContent *content = VisitTableModel::contentOf(index);
    // The type is tested before the cast to a mouse event below. The release of a left click on
    // the "+N" is handled here and reported as used; every other event takes the base class's
    // path.
    if (content && event->type() == QEvent::MouseButtonRelease
        && VisitTableColumns::at(index.column()).column == VisitColumn::Markers) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The view is taken from the delegate's parent, so the "+N" reacts to clicks only if the
        // delegate was created with the view as its parent.
        auto *view = qobject_cast<QAbstractItemView *>(parent());
        if (mouse->button() == Qt::LeftButton && view
            && ListRowPainting::clickOverflow(
                content->chips, chipLayout(content->chips, contentRect(option.rect, index.column()), option.font),
                mouse->position().toPoint(), view))
            return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

#include "moc_VisitTableCell.cpp"
