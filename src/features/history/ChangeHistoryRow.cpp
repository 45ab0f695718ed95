/*
 * Draws the rows of the change history, tells the view their heights and turns clicks into
 * toggling an entry or opening its card. layout() is the one place that decides where an entry's
 * parts lie; paintEntry(), editorEvent() and helpEvent() each call it with the row's rectangle, so
 * drawing, clicks and tooltips agree. sizeHint() uses it for expanded entries and the cheaper
 * collapsedHeight() for the others, and the two must give the same sum. Headers, footers, notes
 * and warnings are wrapped text whose margins in paint() have to fit the extra height that
 * sizeHint() adds.
 */
#include "features/history/ChangeHistoryRow.h"

#include "domain/history/ChangeHistoryEntry.h"
#include "features/history/ChangeHistoryListModel.h"
#include "features/lists/ListRowPainting.h"
#include "features/shared/brand/Brand.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/PlainToolTip.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QToolTip>

using namespace Qt::StringLiterals;

namespace {

// Shared by measuring, painting and hit testing, so a change here reaches all of them. The small
// literal gaps in the methods do not follow and have to be kept in step by hand.
constexpr int historyRowMargin = 12;
constexpr int historyRowPadding = 6;
constexpr int historyRowLineGap = 3;
constexpr int historyRowIcon = 16;
constexpr int historyRowChevron = 12;

QFont historyRowCaption(const QFont &body, QFont::Weight weight = QFont::Normal)
{
    return TextStyle::font(body, TextStyle::Caption, weight);
}

QFont historyRowMedium(const QFont &body)
{
    QFont medium = body;
    medium.setWeight(QFont::Medium);
    return medium;
}

QFont historyRowCallout(const QFont &body, QFont::Weight weight = QFont::Normal)
{
    return TextStyle::font(body, TextStyle::Callout, weight);
}

QFont historyRowDetailFont(ChangeHistoryRowContent::Line::Style style, const QFont &body)
{
    using Style = ChangeHistoryRowContent::Line::Style;
    switch (style) {
    case Style::FieldTitle:
        return historyRowCallout(body, QFont::Medium);
    case Style::Value:
    case Style::Secondary:
        return historyRowCallout(body);
    // Leaves the switch for the caption font below, which also serves as the fallback the function
    // needs after its last case.
    case Style::Caption:
        break;
    }
    return historyRowCaption(body);
}

int historyRowWrappedHeight(const QString &text, const QFont &font, int width)
{
    // The width is held at 40 or more, so a view that is still very narrow, or a negative width
    // after subtracting margins, gives a usable height. The tall rectangle only leaves room for
    // wrapping; the height returned is that of the text.
    return QFontMetrics(font).boundingRect(QRect(0, 0, std::max(width, 40), 100000), Qt::TextWordWrap, text).height();
}

QString historyRowElided(const QString &text, const QFont &font, int width)
{
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, width);
}

} // namespace

// The view is both the parent and the source of the viewport width in sizeHint(), so the delegate
// belongs to this one view.
ChangeHistoryRow::ChangeHistoryRow(QAbstractItemView &view, EntryAction toggle, EntryAction open)
    : QStyledItemDelegate(&view), m_view(view), m_toggle(std::move(toggle)), m_open(std::move(open))
{
}

// Stacks the parts from top to bottom with `y` as the running edge. Only the left, right and top
// of `rect` are used, so a rectangle of height 0 will do for measuring. Parts that do not apply
// keep a null rectangle, which painting tests for and which contains no point.
ChangeHistoryRow::Layout ChangeHistoryRow::layout(const ChangeHistoryRowContent &content, bool expanded,
                                                  const QRect &rect, const QFont &body)
{
    Layout parts;
    const int caption = QFontMetrics(historyRowCaption(body)).height();
    const int line = QFontMetrics(historyRowMedium(body)).height();
    const int left = rect.left() + historyRowMargin;
    const int right = rect.right() - historyRowMargin;
    // QRect::right() is the last pixel inside. For a row at 0 that is 400 wide, right is 387 and
    // textRight 367; the chevron covers 376 to 387, which leaves 8 free pixels between them.
    const int textRight = right - historyRowChevron - 8;
    int y = rect.top() + historyRowPadding + 2;

    parts.time = QRect(left, y, textRight - left + 1, caption);
    y += caption + historyRowLineGap;
    parts.icon = QRect(left, y + (line - historyRowIcon) / 2, historyRowIcon, historyRowIcon);
    // Ends at textRight like the other lines: in the 400 wide row it starts at 34 and is 334 wide,
    // so its last pixel is 367.
    parts.what = QRect(left + historyRowIcon + 6, y, textRight - left - historyRowIcon - 5, line);
    parts.chevron = QRect(right - historyRowChevron + 1, y + (line - historyRowChevron) / 2, historyRowChevron,
                          historyRowChevron);
    y += line;
    if (!content.related.isEmpty()) {
        y += historyRowLineGap;
        parts.related = QRect(left, y, textRight - left + 1, caption);
        y += caption;
    }
    // The digest stands in for the details, so an expanded row leaves it out.
    if (!expanded && !content.digest.isEmpty()) {
        y += historyRowLineGap;
        parts.digest = QRect(left, y, textRight - left + 1, caption);
        y += caption;
    }
    y += 2;
    if (expanded) {
        y += 4;
        const int width = textRight - left + 1;
        ChangeHistoryRowContent::Line::Style previous = ChangeHistoryRowContent::Line::Style::FieldTitle;
        for (qsizetype i = 0; i < content.details.size(); ++i) {
            const ChangeHistoryRowContent::Line &detail = content.details.at(i);
            // Blocks (a field, the note, the times) stand 8 apart, their lines 2.
            const bool newBlock = i > 0
                && (detail.style == ChangeHistoryRowContent::Line::Style::FieldTitle
                    || (detail.style == ChangeHistoryRowContent::Line::Style::Caption
                        && previous != ChangeHistoryRowContent::Line::Style::Caption));
            // For FieldTitle, Value, FieldTitle, Value, Caption, Caption the gaps are 0, 2, 8, 2,
            // 8, 2. A caption opens a block only when the line before it is not a caption.
            y += i == 0 ? 0 : (newBlock ? 8 : 2);
            const int height = historyRowWrappedHeight(detail.text, historyRowDetailFont(detail.style, body), width);
            // Exactly one rectangle per detail line, in order; paintEntry() pairs the two lists by
            // index.
            parts.details.append(QRect(left, y, width, height));
            y += height;
            previous = detail.style;
        }
        if (content.opensCard) {
            y += 8;
            const QFont button = historyRowCallout(body);
            const int buttonWidth = QFontMetrics(button).horizontalAdvance(ChangeHistoryRowContent::openCardTitle())
                + historyRowIcon + 10;
            parts.openCard = QRect(left, y, buttonWidth, QFontMetrics(button).height() + 4);
            y += parts.openCard.height();
        }
        y += 4;
    }
    // `y` started below rect.top(), so taking that off gives a height that does not depend on
    // where the row stands.
    parts.height = y + historyRowPadding - rect.top();
    return parts;
}

// The same sum as layout() for a collapsed row, without needing the row's content. With a caption
// height of 14 and a body height of 17 it is 12 + 4 + 14 + 3 + 17 = 50, and related and digest add
// 17 each, 84 in all. A changed gap in layout() has to be changed here too, or rows are cut or
// leave space.
int ChangeHistoryRow::collapsedHeight(bool related, bool digest, const QFont &body) const
{
    // The view may ask for many rows in turn, so the font heights are kept until another font
    // comes. A caption height of 0 means nothing has been measured yet.
    if (body != m_measuredFont || m_captionHeight == 0) {
        m_measuredFont = body;
        m_captionHeight = QFontMetrics(historyRowCaption(body)).height();
        m_bodyHeight = QFontMetrics(historyRowMedium(body)).height();
    }
    int height = 2 * historyRowPadding + 4 + m_captionHeight + historyRowLineGap + m_bodyHeight;
    if (related)
        height += historyRowLineGap + m_captionHeight;
    if (digest)
        height += historyRowLineGap + m_captionHeight;
    return height;
}

int ChangeHistoryRow::textHeight(const QString &text, bool caption, int width, const QFont &body) const
{
    return historyRowWrappedHeight(text, caption ? historyRowCaption(body) : body, width);
}

QSize ChangeHistoryRow::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ChangeHistoryListModel *model = ChangeHistoryListModel::of(index);
    if (!model)
        return {};
    // Has to match the text width in paint(), or the text wraps differently there and no longer
    // fits the height given here.
    const int width = m_view.viewport()->width() - 2 * historyRowMargin;
    const ChangeHistoryListModel::Row &row = model->row(index.row());
    switch (row.kind) {
    case ChangeHistoryListModel::Kind::Header:
        // The 18 covers the 12 above and 4 below that paint() leaves, with 2 to spare; the
        // footer's 14 covers 4 and 8 in the same way.
        return {160, textHeight(row.text, true, width, option.font) + 18};
    case ChangeHistoryListModel::Kind::Footer:
        return {160, textHeight(row.text, true, width, option.font) + 14};
    case ChangeHistoryListModel::Kind::Note:
    case ChangeHistoryListModel::Kind::Warning:
        // Both kinds are measured at the narrower width beside an icon, though only the warning
        // draws one.
        return {160, textHeight(row.text, false, width - historyRowIcon - 6, option.font) + 12};
    case ChangeHistoryListModel::Kind::Entry:
        break;
    }
    const ChangeHistoryEntry &entry = *model->entry(index.row());
    // The two flags must agree with whether content.related and content.digest are empty, since
    // layout() decides by those when the row is painted.
    if (!model->isExpanded(entry.id))
        return {160, collapsedHeight(!entry.related.isEmpty(), !entry.fields.isEmpty(), option.font)};
    // Wrapping depends on the width alone, so the viewport's width at position 0 gives the height
    // the row will need wherever it stands.
    const QRect full(0, 0, m_view.viewport()->width(), 0);
    return {160, layout(model->content(index.row()), true, full, option.font).height};
}

void ChangeHistoryRow::paintEntry(QPainter *painter, const QStyleOptionViewItem &option,
                                  const ChangeHistoryRowContent &content, bool expanded) const
{
    const Layout parts = layout(content, expanded, option.rect, option.font);
    ListRowPainting::paintGround(painter, option, option.rect.adjusted(4, 1, -4, -1), std::nullopt);
    const QColor primary = ListRowPainting::primary(option);
    const QColor secondary = ListRowPainting::secondary(option);
    const bool selected = option.state & QStyle::State_Selected;

    const QFont caption = historyRowCaption(option.font);
    painter->setFont(caption);
    painter->setPen(secondary);
    painter->drawText(parts.time, Qt::AlignLeft | Qt::AlignVCenter,
                      historyRowElided(content.timeLine, caption, parts.time.width()));

    // On a selected row the symbol takes the text colour, which goes before the red of a
    // destructive change and the accent colour.
    const QColor tint = selected ? primary
        : content.destructive ? SystemColor::color(SystemColor::Red, SystemColor::isDark(option.palette))
                              : Brand::accent();
    SymbolIcon::icon(content.symbol, tint).paint(painter, parts.icon);
    const QFont medium = historyRowMedium(option.font);
    painter->setFont(medium);
    painter->setPen(primary);
    painter->drawText(parts.what, Qt::AlignLeft | Qt::AlignVCenter,
                      historyRowElided(content.what, medium, parts.what.width()));
    SymbolIcon::icon(expanded ? u"chevron.up" : u"chevron.down", secondary).paint(painter, parts.chevron);

    painter->setFont(caption);
    painter->setPen(secondary);
    // Tests the rectangle and not the text: in an expanded row the digest may have text but no
    // place.
    if (!parts.related.isNull())
        painter->drawText(parts.related, Qt::AlignLeft | Qt::AlignVCenter,
                          historyRowElided(content.related, caption, parts.related.width()));
    if (!parts.digest.isNull())
        painter->drawText(parts.digest, Qt::AlignLeft | Qt::AlignVCenter,
                          historyRowElided(content.digest, caption, parts.digest.width()));

    // Empty for a collapsed row, as layout() adds details only when expanded.
    for (qsizetype i = 0; i < parts.details.size(); ++i) {
        const ChangeHistoryRowContent::Line &detail = content.details.at(i);
        painter->setFont(historyRowDetailFont(detail.style, option.font));
        const bool plain = detail.style == ChangeHistoryRowContent::Line::Style::Value
            || detail.style == ChangeHistoryRowContent::Line::Style::FieldTitle;
        painter->setPen(plain ? primary : secondary);
        // Needs the same font, width and word wrap as historyRowWrappedHeight(), or the lines
        // outgrow their rectangles.
        painter->drawText(parts.details.at(i), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, detail.text);
    }
    if (!parts.openCard.isNull()) {
        const QColor link = selected ? primary : Brand::accent();
        const QRect icon(parts.openCard.left(), parts.openCard.center().y() - historyRowIcon / 2 + 1,
                         historyRowIcon, historyRowIcon);
        SymbolIcon::icon(u"arrow.up.forward.square", link).paint(painter, icon);
        painter->setFont(historyRowCallout(option.font));
        painter->setPen(link);
        // The text starts 22 after the left edge, the icon's 16 and a gap of 6. The button's width
        // adds 26 to the text, so 4 remain on the right.
        painter->drawText(parts.openCard.adjusted(historyRowIcon + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          ChangeHistoryRowContent::openCardTitle());
    }
}

void ChangeHistoryRow::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ChangeHistoryListModel *model = ChangeHistoryListModel::of(index);
    if (!model)
        return;
    // Font, pen and render hint are set freely below; each case has to reach the restore() at the
    // end, so none may return early.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const ChangeHistoryListModel::Row &row = model->row(index.row());
    const QRect text = option.rect.adjusted(historyRowMargin, 0, -historyRowMargin, 0);
    const QColor secondary = SystemColor::secondary(option.palette);
    switch (row.kind) {
    case ChangeHistoryListModel::Kind::Header:
        painter->setFont(historyRowCaption(option.font, QFont::DemiBold));
        painter->setPen(secondary);
        painter->drawText(text.adjusted(0, 12, 0, -4), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, row.text);
        break;
    case ChangeHistoryListModel::Kind::Footer:
        painter->setFont(historyRowCaption(option.font));
        painter->setPen(secondary);
        painter->drawText(text.adjusted(0, 4, 0, -8), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, row.text);
        break;
    case ChangeHistoryListModel::Kind::Note:
        painter->setFont(option.font);
        painter->setPen(secondary);
        painter->drawText(text.adjusted(0, 6, 0, -6), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, row.text);
        break;
    case ChangeHistoryListModel::Kind::Warning: {
        const QColor orange = SystemColor::warningText(option.palette);
        // One pixel lower than the text, which starts 6 below the top.
        const QRect icon(text.left(), text.top() + 7, historyRowIcon, historyRowIcon);
        SymbolIcon::icon(u"exclamationmark.triangle", orange).paint(painter, icon);
        painter->setFont(option.font);
        painter->setPen(orange);
        painter->drawText(text.adjusted(historyRowIcon + 6, 6, 0, -6), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          row.text);
        break;
    }
    case ChangeHistoryListModel::Kind::Entry:
        paintEntry(painter, option, model->content(index.row()), model->isExpanded(model->entry(index.row())->id));
        break;
    }
    painter->restore();
}

bool ChangeHistoryRow::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    const ChangeHistoryListModel *rows = ChangeHistoryListModel::of(index);
    // Null for rows that are not entries, so clicks on headers, footers, notes and warnings go to
    // the base class.
    const ChangeHistoryEntry *entry = rows ? rows->entry(index.row()) : nullptr;
    const std::optional<QPoint> click = entry ? ListRowPainting::leftRelease(event) : std::nullopt;
    if (!click)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const bool expanded = rows->isExpanded(entry->id);
    // Laid out anew with the row's present rectangle, so the click is tested against the places
    // paintEntry() draws at.
    const Layout parts = layout(rows->content(index.row()), expanded, option.rect, option.font);
    // Toggling re-lays the rows out; it runs after the view has finished with this event.
    const QString id = entry->id;
    // A collapsed row has a null openCard rectangle, so a click anywhere on it toggles; in an
    // expanded row only the button opens the card.
    const EntryAction &action = parts.openCard.contains(*click) ? m_open : m_toggle;
    // The lambda holds copies of the action and the id, as the entry may be gone from the model by
    // the time it runs. With this delegate as context, the call is dropped if the delegate goes
    // first.
    QMetaObject::invokeMethod(this, [action, id] { action(id); }, Qt::QueuedConnection);
    return false;
}

bool ChangeHistoryRow::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    const ChangeHistoryListModel *rows = ChangeHistoryListModel::of(index);
    const ChangeHistoryEntry *entry = rows ? rows->entry(index.row()) : nullptr;
    if (!entry || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const ChangeHistoryRowContent &content = rows->content(index.row());
    const Layout parts = layout(content, rows->isExpanded(entry->id), option.rect, option.font);
    const QFont caption = historyRowCaption(option.font);
    // Each font has to be the one paintEntry() elides with, or the width test below gives another
    // answer than the drawing. The wrapped details are shown in full and are not listed.
    const std::tuple<QRect, const QString &, QFont> lines[] = {
        {parts.time, content.timeLine, caption},
        {parts.what, content.what, historyRowMedium(option.font)},
        {parts.related, content.related, caption},
        {parts.digest, content.digest, caption}};
    for (const auto &[rect, text, font] : lines) {
        // Only a cut line has more to tell.
        if (rect.contains(event->pos()) && QFontMetrics(font).horizontalAdvance(text) > rect.width()) {
            QToolTip::showText(event->globalPos(), PlainToolTip::html(text), view);
            return true;
        }
    }
    // Takes away a tip still showing from another line once the pointer rests where nothing is
    // cut.
    QToolTip::hideText();
    event->ignore();
    return false;
}

#include "moc_ChangeHistoryRow.cpp"
