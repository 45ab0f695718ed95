/*
 * Paints each row as a card with two drawn buttons and handles clicks and tooltips on it. layout()
 * is the one source of geometry: sizing, painting, hit testing and tooltips all call it, so what
 * is seen and what reacts stay in the same place. Conflicts and failed operations fill the same
 * Parts but number their cells differently, so each branch on isFailed() must match the one in
 * layout(). A click takes two events: the press is remembered in m_pressed, and a matching release
 * queues the call to m_choose.
 */
#include "features/sync/SyncConflictDelegate.h"

#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/PlainToolTip.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QToolTip>

using namespace Qt::StringLiterals;

namespace {

constexpr int conflictDelegateMargin = 12;
constexpr int conflictDelegatePadding = 10;
constexpr int conflictDelegateColumnGap = 12;
constexpr int conflictDelegateRowGap = 6;
constexpr int conflictDelegateButtonGap = 8;

// Header and footer are measured in layout() and footerHeight() with the same weights that paint()
// uses; a weight changed in one place only would make the text miss its rectangle.
QFont conflictDelegateCaption(const QFont &body, QFont::Weight weight = QFont::Normal)
{
    return TextStyle::font(body, TextStyle::Caption, weight);
}

} // namespace

// The view is also the QObject parent and deletes the delegate, which is why a plain reference to
// it is enough.
SyncConflictDelegate::SyncConflictDelegate(QAbstractItemView &view, Choose choose)
    : QStyledItemDelegate(&view), m_view(view), m_choose(std::move(choose))
{
}

// layout() measures and paint() draws with the titles from these four functions, so a changed
// wording resizes its button by itself.
QString SyncConflictDelegate::keepLocalTitle()
{
    return u"Lokale Fassung behalten"_s;
}

QString SyncConflictDelegate::takeServerTitle()
{
    return u"Serverfassung übernehmen"_s;
}

QString SyncConflictDelegate::retryTitle()
{
    return u"Erneut senden"_s;
}

QString SyncConflictDelegate::discardTitle()
{
    return u"Verwerfen"_s;
}

// paint() reads exactly three entries, one for each cell of a grid row.
QStringList SyncConflictDelegate::gridHeadings()
{
    return {u"Feld"_s, u"Lokale Fassung"_s, u"Serverfassung"_s};
}

// Lets the view's style add its frame and padding to the bare text size. drawButton() uses the
// same style and widget, so the size suits the drawn button.
QSize SyncConflictDelegate::buttonSize(const QFont &font, const QString &text) const
{
    QStyleOptionButton option;
    option.fontMetrics = QFontMetrics(font);
    option.text = text;
    const QSize textSize = option.fontMetrics.size(Qt::TextShowMnemonic, text);
    return m_view.style()->sizeFromContents(QStyle::CT_PushButton, &option, textSize, &m_view);
}

int SyncConflictDelegate::footerHeight(const SyncConflictsListModel::Row &row, int width,
                                       const QFont &body) const
{
    // Each kind has one slot with the last width and its height; another width overwrites it.
    std::optional<std::pair<int, int>> &cached = m_footerHeight[row.isFailed() ? 1 : 0];
    if (!cached || cached->first != width) {
        const QFontMetrics metrics(conflictDelegateCaption(body));
        // The height of 100000 is simply more than a footer needs, so only the width limits the
        // text. The width is kept at 1 or more for wrapping.
        const QRect bounds = metrics.boundingRect(QRect(0, 0, std::max(width, 1), 100000),
                                                  Qt::TextWordWrap, row.footer);
        cached = std::pair{width, bounds.height()};
    }
    return cached->second;
}

// Works downwards with a running y: header, card with cells and buttons, footer. Only the left
// edge, top and width of `rect` are read, never its height, so sizeHint() can ask for the height
// before it is known.
SyncConflictDelegate::Parts SyncConflictDelegate::layout(const SyncConflictsListModel::Row &row,
                                                         const QRect &rect, const QFont &body) const
{
    Parts parts;
    const QFontMetrics bodyMetrics(body);
    const QFontMetrics captionMetrics(conflictDelegateCaption(body, QFont::DemiBold));
    const int left = rect.left() + conflictDelegateMargin;
    // A row 400 pixels wide leaves 376 for the content. One of 130 would leave 106 and is raised
    // to 120, so the column widths below stay positive and the content runs past the row instead.
    const int width = std::max(rect.width() - 2 * conflictDelegateMargin, 120);
    int y = rect.top() + conflictDelegateMargin;

    parts.header = QRect(left, y, width, captionMetrics.height());
    // bottom() is the last pixel inside the rectangle, so adding 5 leaves 4 free pixels.
    y = parts.header.bottom() + 5;

    const int cardTop = y;
    const int inner = width - 2 * conflictDelegatePadding;
    const int innerLeft = left + conflictDelegatePadding;
    // Multiplying first matters, since 26 / 100 alone is 0 in whole numbers. With a content width
    // of 376, inner is 356 and the label column 92; a failed operation's text then gets 252 pixels
    // and each of a conflict's two value columns 120.
    const int labelWidth = inner * 26 / 100;
    const int lineHeight = bodyMetrics.height();
    y += conflictDelegatePadding;
    if (row.isFailed()) {
        // Label and text, no heading row; a long reason wraps instead of being cut.
        const int textWidth = inner - labelWidth - conflictDelegateColumnGap;
        for (qsizetype line = 0; line < row.lines.size(); ++line) {
            // The text cell is at least one line high, so the label beside it cannot reach into
            // the next line.
            const int textHeight = std::max(
                lineHeight, bodyMetrics
                                .boundingRect(QRect(0, 0, std::max(textWidth, 1), 100000),
                                              Qt::TextWordWrap, row.lines.at(line).text)
                                .height());
            parts.cells.append(QRect(innerLeft, y, labelWidth, lineHeight));
            parts.cells.append(QRect(innerLeft + labelWidth + conflictDelegateColumnGap, y,
                                     textWidth, textHeight));
            y += textHeight + conflictDelegateRowGap;
        }
    } else {
        const int valueWidth = (inner - labelWidth - 2 * conflictDelegateColumnGap) / 2;
        // The loop runs once more than there are fields, because the first pass places the heading
        // row. Two fields give nine cells: 0 to 2 for the headings, 3 to 5 for the first field, 6
        // to 8 for the second.
        for (qsizetype line = 0; line <= row.fields.size(); ++line) {
            parts.cells.append(QRect(innerLeft, y, labelWidth, lineHeight));
            parts.cells.append(QRect(innerLeft + labelWidth + conflictDelegateColumnGap, y,
                                     valueWidth, lineHeight));
            parts.cells.append(QRect(innerLeft + labelWidth + valueWidth + 2 * conflictDelegateColumnGap,
                                     y, valueWidth, lineHeight));
            y += lineHeight + conflictDelegateRowGap;
        }
    }
    // The last line has already added its gap of 6, so the buttons start 10 pixels below it.
    y += 4;
    const QSize leftSize = buttonSize(body, row.isFailed() ? retryTitle() : keepLocalTitle());
    const QSize rightSize = buttonSize(body, row.isFailed() ? discardTitle() : takeServerTitle());
    // Both buttons take the greater height so that they line up.
    const int buttonHeight = std::max(leftSize.height(), rightSize.height());
    parts.leftButton = QRect(innerLeft, y, leftSize.width(), buttonHeight);
    // right() is the last pixel inside, hence the extra 1. A left button at x = 22 and 150 wide
    // ends at 171, and the right one starts at 180 with 8 pixels between.
    parts.rightButton = QRect(parts.leftButton.right() + 1 + conflictDelegateButtonGap, y,
                              rightSize.width(), buttonHeight);
    y += buttonHeight + conflictDelegatePadding;
    // The card's height is known only now that cells and buttons are placed.
    parts.card = QRect(left, cardTop, width, y - cardTop);

    y += 5;
    parts.footer = QRect(left, y, width, footerHeight(row, width, body));
    y = parts.footer.bottom() + 1 + conflictDelegateMargin;
    // Taken relative to the top, so a row measured at 0 has the same height wherever it is
    // painted.
    parts.height = y - rect.top();
    return parts;
}

QSize SyncConflictDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SyncConflictsListModel::Row *row = SyncConflictsListModel::rowOf(index);
    if (!row)
        return {};
    // Wrapped text makes the height depend on the width, so the viewport's width is used, as the
    // rows are laid out across it.
    const QRect full(0, 0, m_view.viewport()->width(), 0);
    // The view gives every row its full width; the width asked for is only the least.
    return {160, layout(*row, full, option.font).height};
}

void SyncConflictDelegate::drawButton(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QRect &rect, const QString &text, bool enabled,
                                      bool pressed) const
{
    QStyleOptionButton button;
    button.rect = rect;
    button.text = text;
    button.palette = option.palette;
    button.fontMetrics = option.fontMetrics;
    button.state = pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    // The missing state flag makes the style draw a disabled button; the palette group makes the
    // colours follow.
    if (enabled)
        button.state |= QStyle::State_Enabled;
    else
        button.palette.setCurrentColorGroup(QPalette::Disabled);
    m_view.style()->drawControl(QStyle::CE_PushButton, &button, painter, &m_view);
}

void SyncConflictDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const SyncConflictsListModel::Row *row = SyncConflictsListModel::rowOf(index);
    if (!row)
        return;
    const Parts parts = layout(*row, option.rect, option.font);
    const QColor secondary = SystemColor::secondary(option.palette);
    const QColor primary = option.palette.color(QPalette::Text);
    // The view uses one painter for its rows, so pen, font and render hint must be put back at the
    // end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    painter->setFont(conflictDelegateCaption(option.font, QFont::DemiBold));
    painter->setPen(secondary);
    const QFontMetrics headerMetrics(painter->font());
    painter->drawText(parts.header, Qt::AlignLeft | Qt::AlignVCenter,
                      headerMetrics.elidedText(row->header, Qt::ElideRight, parts.header.width()));

    QPainterPath card;
    // A pen one pixel wide is centred on its path; moving the path in by half a pixel puts the
    // line on whole pixels inside the card.
    card.addRoundedRect(QRectF(parts.card).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter->fillPath(card, option.palette.color(QPalette::Base));
    // The view sets this flag on the current row only while it has the keyboard focus, so the
    // thick border goes when the focus does.
    const bool current = option.state & QStyle::State_HasFocus;
    painter->setPen(current ? QPen(option.palette.color(QPalette::Highlight), 2)
                            : QPen(option.palette.color(QPalette::Mid), 1));
    painter->drawPath(card);

    if (row->isFailed()) {
        painter->setFont(option.font);
        for (qsizetype line = 0; line < row->lines.size(); ++line) {
            const SyncConflictsListModel::Line &shown = row->lines.at(line);
            const QRect label = parts.cells.at(line * 2);
            const QRect text = parts.cells.at(line * 2 + 1);
            painter->setPen(secondary);
            painter->drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                              option.fontMetrics.elidedText(shown.label, Qt::ElideRight, label.width()));
            painter->setPen(primary);
            // Wrapped like the measurement in layout(), so the text fills the height reserved for
            // it.
            painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown.text);
        }
    } else {
        QFont heading = option.font;
        heading.setWeight(QFont::DemiBold);
        // The headings are bolder than the body, so cutting them needs their own metrics.
        const QFontMetrics headingMetrics(heading);
        const QStringList headings = gridHeadings();
        for (int column = 0; column < 3; ++column) {
            painter->setFont(heading);
            painter->setPen(primary);
            const QRect cell = parts.cells.at(column);
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                              headingMetrics.elidedText(headings.at(column), Qt::ElideRight, cell.width()));
        }
        painter->setFont(option.font);
        for (qsizetype line = 0; line < row->fields.size(); ++line) {
            const SyncConflictsListModel::Field &field = row->fields.at(line);
            const QString texts[3] = {field.label, field.local, field.server};
            for (int column = 0; column < 3; ++column) {
                // The added 1 skips the heading row: the local value of field 0 is in cell 1 * 3 +
                // 1 = 4.
                const QRect cell = parts.cells.at((line + 1) * 3 + column);
                painter->setPen(column == 0 ? secondary : primary);
                painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                                  option.fontMetrics.elidedText(texts[column], Qt::ElideRight, cell.width()));
            }
        }
    }

    // Both id and action must match, so only the button that was pressed looks sunken, not the
    // same button in other rows.
    const auto pressed = [this, id = row->id()](Action action) {
        return m_pressed && m_pressed->id == id && m_pressed->action == action;
    };
    // The painter still holds the body font here, the one the buttons were measured with. The
    // footer switches to the caption font, so it has to come after them.
    if (row->isFailed()) {
        drawButton(painter, option, parts.leftButton, retryTitle(), true, pressed(Action::Retry));
        drawButton(painter, option, parts.rightButton, discardTitle(), true, pressed(Action::Discard));
    } else {
        drawButton(painter, option, parts.leftButton, keepLocalTitle(), row->canKeepLocal,
                   pressed(Action::KeepLocal));
        drawButton(painter, option, parts.rightButton, takeServerTitle(), true,
                   pressed(Action::TakeServer));
    }

    painter->setFont(conflictDelegateCaption(option.font));
    painter->setPen(secondary);
    painter->drawText(parts.footer, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, row->footer);
    painter->restore();
}

std::optional<SyncConflictDelegate::Action>
SyncConflictDelegate::buttonAt(const SyncConflictsListModel::Row &row, const QRect &rect,
                               const QFont &font, QPoint point) const
{
    const Parts parts = layout(row, rect, font);
    // A conflict that cannot keep its local version has its left button drawn disabled; the same
    // flag makes it no hit here, and the point ends as nullopt.
    if (parts.leftButton.contains(point) && (row.isFailed() || row.canKeepLocal))
        return row.isFailed() ? Action::Retry : Action::KeepLocal;
    if (parts.rightButton.contains(point))
        return row.isFailed() ? Action::Discard : Action::TakeServer;
    return std::nullopt;
}

bool SyncConflictDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                       const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const SyncConflictsListModel::Row *row = SyncConflictsListModel::rowOf(index);
    // The second of two quick clicks arrives as a double click instead of a press. If it were not
    // counted, its release would find nothing remembered and the click would be lost.
    const bool press = event->type() == QEvent::MouseButtonPress
        || event->type() == QEvent::MouseButtonDblClick;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (!row || (!press && !release))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const std::optional<Action> button = buttonAt(*row, option.rect, option.font, mouse->position().toPoint());
    if (press) {
        // Each left press starts afresh, even one beside the buttons, so an earlier press cannot
        // pair with its release.
        m_pressed.reset();
        if (button)
            m_pressed = Pressed{row->id(), *button};
        // Repaints the row so that the button appears sunken, and on release raised again.
        m_view.viewport()->update(option.rect);
        return button.has_value();
    }
    // Reads and clears in one step, so the press is used up whichever way the checks below turn
    // out.
    const std::optional<Pressed> pressed = std::exchange(m_pressed, std::nullopt);
    m_view.viewport()->update(option.rect);
    // Pressing "Erneut senden" and releasing over "Verwerfen" chooses nothing, yet the event
    // counts as handled because it ended on a button. This lets the user back out by moving away.
    if (!pressed || !button || pressed->id != row->id() || pressed->action != *button)
        return button.has_value();
    // The choice rewrites the list; it runs after the view has finished with this event.
    const QUuid id = row->id();
    const Action action = *button;
    // With `this` as the context object, Qt drops the queued call if the delegate is destroyed
    // first.
    QMetaObject::invokeMethod(this, [this, id, action] { m_choose(id, action); }, Qt::QueuedConnection);
    return true;
}

bool SyncConflictDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                     const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const SyncConflictsListModel::Row *row = SyncConflictsListModel::rowOf(index);
    if (!row || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // Uses the rectangle and font that paint() gets, so the mouse position can be compared with
    // the cells directly.
    const Parts parts = layout(*row, option.rect, option.font);
    // The cut texts: a failed operation's second column, a conflict's two value columns.
    QList<std::pair<QRect, QString>> texts;
    if (row->isFailed()) {
        for (qsizetype line = 0; line < row->lines.size(); ++line)
            texts.append({parts.cells.at(line * 2 + 1), row->lines.at(line).text});
    } else {
        for (qsizetype line = 0; line < row->fields.size(); ++line) {
            const SyncConflictsListModel::Field &field = row->fields.at(line);
            texts.append({parts.cells.at((line + 1) * 3 + 1), field.local});
            texts.append({parts.cells.at((line + 1) * 3 + 2), field.server});
        }
    }
    for (const auto &[cell, text] : std::as_const(texts)) {
        // Compares the width of the text on a single line: 180 pixels in a cell of 120 brings up
        // the tooltip, while a text that fits needs none.
        if (!cell.contains(event->pos()) || option.fontMetrics.horizontalAdvance(text) <= cell.width())
            continue;
        QToolTip::showText(event->globalPos(), PlainToolTip::html(text), view);
        return true;
    }
    // Closes a tooltip still open from another cell once the mouse rests where there is nothing to
    // add.
    QToolTip::hideText();
    event->ignore();
    return false;
}

#include "moc_SyncConflictDelegate.cpp"
