/*
 * Wraps a table view, its model and a footnote into one widget that sizes itself to its content.
 * setRows() fills the model, whose reset runs fit() to set the column widths and the view's
 * height; a font or style change goes through applyFonts(), which ends in fit() too. A click on a
 * label and Return on the current line both end in open(), which emits the line's id. The delegate
 * holds back the tooltips of labels that are fully visible.
 */
#include "features/statistics/StatisticsTable.h"

#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/Accessibility.h"
#include "features/statistics/StatisticsTableModel.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Between columns and between lines, as the grid had them.
constexpr int statisticsTableColumnGap = 12;
constexpr int statisticsTableLineGap = 6;
// The least a label keeps before the panel must grow; the figures are never cut.
constexpr int statisticsTableLabelMinimum = 120;

/** The room an item delegate keeps on either side of a cell's text. */
int statisticsTableTextMargin(const QAbstractItemView &view)
{
    // The margin Qt's common style puts beside an item's text. fit() and the header's padding use
    // it too, so widths and captions agree with the cells.
    return view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
}

/** A label's tooltip only where its cell cuts it short. */
class StatisticsTableDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The model offers a tooltip for every label; this drops it where the text fits. With a margin
    // of 3 and a text rectangle 126 wide, a label up to 120 wide shows none and one of 121 does.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() == QEvent::ToolTip && index.column() == StatisticsTableModel::LabelColumn) {
            QStyleOptionViewItem cell = option;
            initStyleOption(&cell, index);
            const QRect text = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &cell, view);
            if (cell.fontMetrics.horizontalAdvance(cell.text) <= text.width() - 2 * statisticsTableTextMargin(*view)) {
                // Takes away a tooltip still open from another cell.
                QToolTip::hideText();
                event->ignore();
                return false;
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
};

} // namespace

StatisticsTable::StatisticsTable(bool showTips, QWidget *parent)
    : QWidget(parent),
      m_model(new StatisticsTableModel(showTips, this)),
      m_view(new QTableView(this)),
      m_footnote(new QLabel(u"* bekannte Summe, einzelne Angaben fehlen"_s, this))
{
    // The model comes first: the header needs its columns before the label's can be set to
    // stretch.
    m_view->setModel(m_model);
    m_view->setItemDelegate(new StatisticsTableDelegate(m_view));
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setTabKeyNavigation(false);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_view->viewport()->setAutoFillBackground(false);
    // Without tracking, entered() would come only while a mouse button is held, and the cursor set
    // below would not follow the mouse.
    m_view->setMouseTracking(true);
    // Key presses go to the view when it has the focus, so eventFilter() watches it for Return.
    m_view->installEventFilter(this);
    // Every line equally high: the view places them without asking each.
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView *columns = m_view->horizontalHeader();
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    columns->setStretchLastSection(false);
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setSectionResizeMode(StatisticsTableModel::LabelColumn, QHeaderView::Stretch);

    m_footnote->setTextFormat(Qt::PlainText);
    m_footnote->setForegroundRole(QPalette::PlaceholderText);
    m_footnote->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    layout->addWidget(m_footnote);
    layout->addStretch();

    connect(m_view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == StatisticsTableModel::LabelColumn)
            open(index);
    });
    // Only a label looks pressable.
    connect(m_view, &QAbstractItemView::entered, this, [this](const QModelIndex &index) {
        m_view->viewport()->setCursor(index.column() == StatisticsTableModel::LabelColumn ? Qt::PointingHandCursor
                                                                                           : Qt::ArrowCursor);
    });
    // Over the empty part of the viewport no cell is entered, so the last cell's cursor has to be
    // taken back here.
    connect(m_view, &QAbstractItemView::viewportEntered, m_view->viewport(), &QWidget::unsetCursor);
    connect(m_model, &QAbstractItemModel::modelReset, this, &StatisticsTable::fit);
    applyFonts();
}

void StatisticsTable::setRows(const QList<StatisticsRow> &rows)
{
    m_model->setRows(rows);
    // Read after the model's setRows(), which works the flag out anew.
    m_footnote->setVisible(m_model->needsFootnote());
}

void StatisticsTable::setTitles(const QString &name, const QString &labelTitle)
{
    Accessibility::nameView(*m_view, name);
    m_model->setLabelTitle(labelTitle);
}

void StatisticsTable::open(const QModelIndex &index)
{
    // The id, not the row: the handler may replace the lines.
    Q_EMIT opened(index.data(StatisticsTableModel::RowIdRole).toString());
}

bool StatisticsTable::eventFilter(QObject *watched, QEvent *event)
{
    // Return opens the current line as a click on its label does.
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Any column will do, as the model answers RowIdRole for every cell of a line; without a
        // current line the key passes on to the view.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_view->currentIndex().isValid()) {
            open(m_view->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void StatisticsTable::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The styles are set on child widgets, so applyFonts() does not set off this handler again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        applyFonts();
}

void StatisticsTable::applyFonts()
{
    // Captions over the figures, not the buttons of a sortable table; inset as the cells' texts.
    m_view->horizontalHeader()->setStyleSheet(
        u"QHeaderView { background: transparent; } QHeaderView::section { background: transparent; "
        u"border: none; padding: 0px %1px; }"_s.arg(statisticsTableTextMargin(*m_view)));
    m_view->horizontalHeader()->setFont(TextStyle::font(font(), TextStyle::Caption));
    m_footnote->setFont(TextStyle::font(font(), TextStyle::Caption2));
    // One height for all lines: the view's font plus the gap. fit() multiplies it, so it has to be
    // set first.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + statisticsTableLineGap);
    fit();
}

void StatisticsTable::fit()
{
    QHeaderView *columns = m_view->horizontalHeader();
    const QFontMetrics metrics = m_view->fontMetrics();
    const int margin = 2 * statisticsTableTextMargin(*m_view);
    int figures = 0;
    // Every row is measured, also those out of sight, so scrolling does not meet a figure wider
    // than its column.
    for (int column = StatisticsTableModel::CompletedColumn; column < m_model->columnCount(); ++column) {
        int widest = 0;
        for (int row = 0; row < m_model->rowCount(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(m_model->index(row, column).data().toString()));
        // The widest text with both margins, but no less than the caption needs: 50 + 6 against a
        // hint of 48 gives 56, and 68 with the gap.
        const int width = std::max(widest + margin, columns->sectionSizeHint(column)) + statisticsTableColumnGap;
        columns->resizeSection(column, width);
        figures += width;
    }
    const int lines = std::min(m_model->rowCount(), maxShownLines);
    const bool scrolls = m_model->rowCount() > maxShownLines;
    const int frame = 2 * m_view->frameWidth();
    // The label column stretches over what the figures leave, so its minimum is added to theirs.
    // The scroll bar's width counts only past 15 lines; left out there, it would be taken from the
    // labels.
    m_view->setMinimumWidth(figures + statisticsTableLabelMinimum + frame
                            + (scrolls ? m_view->verticalScrollBar()->sizeHint().width() : 0));
    // 40 lines give the height of 15 and the rest scrolls; with no lines the header and frame
    // remain.
    m_view->setFixedHeight(columns->sizeHint().height() + lines * m_view->verticalHeader()->defaultSectionSize()
                           + frame);
}

#include "moc_StatisticsTable.cpp"
