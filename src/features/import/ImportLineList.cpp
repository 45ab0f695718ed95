/*
 * Shows a run of summary lines as wrapped rows and reports to the layout how tall they are at a
 * given width. A delegate measures and paints each row, and the list's own height uses the same
 * measuring function, so the space asked for matches what is drawn. New lines trigger a fresh
 * geometry request, and a changed viewport width triggers a new row layout.
 */
#include "features/import/ImportLineList.h"

#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/PlainToolTip.h"

#include <QtCore/QStringListModel>
#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QToolTip>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int lineListGap = 3;
// Caps only the height the list asks for; rows after the eighth stay in the model and are reached
// by scrolling.
constexpr int lineListMaxRows = 8;
constexpr int lineListSymbolGap = 6;
constexpr int lineListWrap = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// Measuring and painting both take their font from here; different fonts would wrap a line
// differently than its row height allows for.
QFont importLineFont(ImportLineList::Look look, const QFont &body)
{
    return look == ImportLineList::Look::Note ? TextStyle::font(body, TextStyle::Callout) : body;
}

/** Where the text of a row wraps; warnings leave room for their symbol. */
QRect importLineTextRect(ImportLineList::Look look, const QRect &row, const QFontMetrics &metrics)
{
    // With a font height of 16, a warning's text starts 16 + 6 = 22 pixels in, on its wrapped
    // lines too.
    const int symbol = look == ImportLineList::Look::Warning ? metrics.height() + lineListSymbolGap : 0;
    return row.adjusted(symbol, lineListGap, 0, -lineListGap);
}

// A line that fits, in a font 16 pixels high, gives a row of 16 + 2 * 3 = 22. The width is held at
// 1 or more, as a list without a layout yet can leave nothing for the text. The very tall
// rectangle keeps the wrapped height from being limited.
int importLineHeight(ImportLineList::Look look, const QString &line, const QFont &body, int rowWidth)
{
    const QFontMetrics metrics(importLineFont(look, body));
    const int width = std::max(importLineTextRect(look, QRect(0, 0, rowWidth, 0), metrics).width(), 1);
    // Most lines fit; only the others are laid out to find their height.
    const int height = metrics.horizontalAdvance(line) <= width
                           ? metrics.height()
                           : metrics.boundingRect(QRect(0, 0, width, 1'000'000), lineListWrap, line).height();
    return height + 2 * lineListGap;
}

class ImportLineDelegate : public QStyledItemDelegate
{
public:
    ImportLineDelegate(ImportLineList::Look look, QObject *parent)
        : QStyledItemDelegate(parent), m_look(look)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The view's width, also while it measures a row for its layout.
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        const int width = view ? view->viewport()->width() : option.rect.width();
        // The width of 120 is a fixed hint, since the text wraps at the viewport's width; only the
        // height follows the line.
        return {120, importLineHeight(m_look, index.data().toString(), option.font, width)};
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        const QFont font = importLineFont(m_look, option.font);
        const QFontMetrics metrics(font);
        QColor color = SystemColor::secondary(option.palette);
        if (m_look == ImportLineList::Look::Warning) {
            color = SystemColor::warningText(option.palette);
            const int side = metrics.height();
            // Rendered for the device's pixel ratio, so the symbol stays sharp on scaled screens.
            const QPixmap symbol = SymbolIcon::icon(u"exclamationmark.triangle"_s, color)
                                       .pixmap(QSize(side, side), painter->device()->devicePixelRatioF());
            painter->drawPixmap(option.rect.left(), option.rect.top() + lineListGap, symbol);
        }
        painter->setFont(font);
        painter->setPen(color);
        painter->drawText(importLineTextRect(m_look, option.rect, metrics), lineListWrap, index.data().toString());
        painter->restore();
    }
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (!event || !view || event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        // The tooltip carries the row's whole text and is tied to the row's rectangle, so it goes
        // away once the mouse leaves the row.
        QToolTip::showText(event->globalPos(), PlainToolTip::html(index.data().toString()),
                           view->viewport(), option.rect);
        return true;
    }

private:
    ImportLineList::Look m_look;
};

} // namespace

ImportLineList::ImportLineList(Look look, QWidget *parent)
    : QListView(parent), m_look(look), m_model(new QStringListModel(this))
{
    setObjectName(look == Look::Warning ? u"summaryWarnings"_s : u"summaryNotes"_s);
    setModel(m_model);
    setItemDelegate(new ImportLineDelegate(look, this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setAccessibleName(look == Look::Warning ? u"Hinweise"_s : u"Bemerkungen"_s);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ImportLineList::setLines(const QStringList &lines)
{
    // The same lines again would only reset the model and lay out all rows anew.
    if (lines == m_model->stringList())
        return;
    m_model->setStringList(lines);
    // The height depends on the texts, so the surrounding layout has to ask for it again.
    updateGeometry();
}

bool ImportLineList::hasHeightForWidth() const
{
    return true;
}

// Ten rows of 22 pixels give 8 * 22 = 176 plus the frame. Without lines the result is 0, frame
// included, so an empty list takes up no height.
int ImportLineList::heightForWidth(int width) const
{
    const QStringList &lines = m_model->stringList();
    const int frame = 2 * frameWidth();
    int height = 0;
    for (qsizetype row = 0; row < std::min(lines.size(), qsizetype(lineListMaxRows)); ++row)
        height += importLineHeight(m_look, lines[row], font(), width - frame);
    return height > 0 ? height + frame : 0;
}

QSize ImportLineList::sizeHint() const
{
    return {QListView::sizeHint().width(), heightForWidth(width())};
}

QSize ImportLineList::minimumSizeHint() const
{
    // A minimum height of 0 lets the layout make the list shorter than its rows; they scroll then.
    return {QListView::minimumSizeHint().width(), 0};
}

bool ImportLineList::viewportEvent(QEvent *event)
{
    // Lines wrap at the width: they are laid out anew when it changes.
    if (event->type() == QEvent::Resize) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        // A change of height alone moves no line break, so it costs no new layout.
        if (resize->size().width() != resize->oldSize().width())
            doItemsLayout();
    }
    return QListView::viewportEvent(event);
}

#include "moc_ImportLineList.cpp"
