#include "features/import/ImportLineList.h"

#include "features/lists/ListRowPainting.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/PlainToolTip.h"

#include <QtCore/QStringListModel>
#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QToolTip>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int lineListGap = 3;
constexpr int lineListMaxRows = 8;

class ImportLineDelegate : public QStyledItemDelegate
{
public:
    ImportLineDelegate(ImportLineList::Look look, QObject *parent)
        : QStyledItemDelegate(parent), m_look(look)
    {
    }

    QFont lineFont(const QFont &body) const
    {
        return m_look == ImportLineList::Look::Note ? TextStyle::font(body, TextStyle::Callout) : body;
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {120, QFontMetrics(lineFont(option.font)).height() + 2 * lineListGap};
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        const QFont font = lineFont(option.font);
        const QFontMetrics metrics(font);
        const QString text = index.data().toString();
        int left = option.rect.left();
        QColor color = SystemColor::secondary(option.palette);
        if (m_look == ImportLineList::Look::Warning) {
            color = SystemColor::warningText(option.palette);
            const int side = metrics.height();
            const QPixmap symbol = SymbolIcon::icon(u"exclamationmark.triangle"_s, color)
                                       .pixmap(QSize(side, side), painter->device()->devicePixelRatioF());
            painter->drawPixmap(left, option.rect.top() + lineListGap, symbol);
            left += side + 6;
        }
        ListRowPainting::drawRuns(painter, {{text, font, metrics, color}}, left,
                                  option.rect.top() + lineListGap + metrics.ascent(), option.rect.right());
        painter->restore();
    }
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (!event || !view || event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QToolTip::showText(event->globalPos(), PlainToolTip::html(index.data().toString()),
                           view->viewport(), option.rect);
        return true;
    }

private:
    ImportLineList::Look m_look;
};

} // namespace

ImportLineList::ImportLineList(Look look, QWidget *parent)
    : QListView(parent), m_model(new QStringListModel(this))
{
    setObjectName(look == Look::Warning ? u"summaryWarnings"_s : u"summaryNotes"_s);
    setModel(m_model);
    setItemDelegate(new ImportLineDelegate(look, this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setAccessibleName(look == Look::Warning ? u"Hinweise"_s : u"Bemerkungen"_s);
}

void ImportLineList::setLines(const QStringList &lines)
{
    if (lines == m_model->stringList())
        return;
    m_model->setStringList(lines);
    const int rows = std::min(int(lines.size()), lineListMaxRows);
    setFixedHeight(rows > 0 ? rows * sizeHintForRow(0) + 2 * frameWidth() : 0);
}
