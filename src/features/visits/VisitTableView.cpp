#include "features/visits/VisitTableView.h"

#include "domain/values/Money.h"
#include "domain/visits/PaymentMethod.h"
#include "domain/visits/VisitStatus.h"
#include "features/lists/ListStateStore.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/HandleScrollBar.h"
#include "features/visits/VisitListModel.h"
#include "features/visits/VisitTableCell.h"
#include "features/visits/VisitTableColumns.h"
#include "features/visits/VisitSummaryRow.h"
#include "features/visits/VisitTableModel.h"

#include <QtCore/QScopedValueRollback>
#include <QtCore/QtMath>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QResizeEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionHeader>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

/** The width of a letter of running text: the font's own average leaves names a letter short. */
qreal averageCharacter(const QFont &font)
{
    const QString letters = u"abcdefghijklmnopqrstuvwxyz"_s;
    return QFontMetricsF(font).horizontalAdvance(letters) / qreal(letters.size());
}

/**
 * A header whose titles, where their section is too narrow, end in "…" instead of being cut off
 * at the section's edge; the room of the sort arrow is left free.
 */
class VisitTableHeader : public QHeaderView
{
public:
    using QHeaderView::QHeaderView;

    QString shownTitle(int logicalIndex) const
    {
        QStyleOptionHeaderV2 option;
        initStyleOption(&option);
        initStyleOptionForIndex(&option, logicalIndex);
        return option.text;
    }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        // The style cuts a title at the label's edge where it does not elide it itself.
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
        int room = sectionSize(logicalIndex) - 2 * margin;
        if (option->sortIndicator != QStyleOptionHeader::None)
            room -= style()->pixelMetric(QStyle::PM_HeaderMarkSize, option, this) + margin;
        const QFontMetrics metrics(font());
        if (metrics.horizontalAdvance(option->text) > room)
            option->text = metrics.elidedText(option->text, Qt::ElideRight, std::max(room, 0));
    }
};

} // namespace

VisitTableView::VisitTableView(VisitListModel &model, QWidget *parent)
    : QTreeView(parent), m_model(model), m_listState(&model.listState())
{
    setHeader(new VisitTableHeader(Qt::Horizontal, this));
    // Every keystroke of the search gives the bar a new range. The view watched the bar it
    // came with; the new one is watched the same way.
    setVerticalScrollBar(new HandleScrollBar(Qt::Vertical));
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &VisitTableView::verticalScrollbarAction);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &VisitTableView::verticalScrollbarValueChanged);
    setModel(&model.tableModel());
    header()->setModel(&m_columns);
    setItemDelegate(new VisitTableCell(this));
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setIndentation(0);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    // Sections are always open.
    connect(&model.tableModel(), &QAbstractItemModel::modelReset, this, &QTreeView::expandAll);
    expandAll();
    // A new dataset may hold a wider amount than the last.
    connect(&model.tableModel(), &QAbstractItemModel::modelReset, this, [this] {
        if (!m_model.data().visits().isSharedWith(m_measuredVisits)) {
            measureContent();
            fitColumns();
        }
    });

    QHeaderView *columns = header();
    columns->setSectionsMovable(true);
    columns->setSectionsClickable(true);
    columns->setSortIndicatorShown(true);
    // The columns fill the width themselves, content columns first.
    columns->setStretchLastSection(false);
    columns->setHighlightSections(false);
    columns->setContextMenuPolicy(Qt::CustomContextMenu);
    measureContent();
    for (int column = 0; column < VisitTableColumns::count; ++column)
        columns->resizeSection(column, idealWidth(column));
    m_chosenWidths.resize(VisitTableColumns::count);
    restoreLayout();
    showSortIndicator();

    // Watched only now, so restoring the layout writes nothing back.
    m_layoutWrite.setSingleShot(true);
    m_layoutWrite.setInterval(layoutWriteDelayMs);
    connect(&m_layoutWrite, &QTimer::timeout, this, &VisitTableView::writeLayout);
    connect(columns, &QHeaderView::sectionMoved, this, &VisitTableView::layoutChanged);
    connect(columns, &QHeaderView::sectionResized, this, [this](int column, int, int newSize) {
        if (m_fitting)
            return;
        keepMinimumWidth(column, newSize);
        // A text column keeps what the user dragged it to while there is room.
        if (!VisitTableColumns::sizesToContent(VisitTableColumns::at(column).column) && newSize > 0)
            m_chosenWidths[column] = header()->sectionSize(column);
        layoutChanged();
    });
    connect(columns, &QHeaderView::sectionClicked, this, [this](int column) {
        m_model.sortByColumn(VisitTableColumns::at(column).column);
        // The header turned its arrow on its own; the model's first key decides.
        showSortIndicator();
    });
    connect(&model, &VisitListModel::sortOrderChanged, this, &VisitTableView::showSortIndicator);
    connect(columns, &QHeaderView::customContextMenuRequested, this, &VisitTableView::openColumnMenu);
}

VisitTableView::~VisitTableView()
{
    flushLayout();
}

void VisitTableView::setRootIndex(const QModelIndex &index)
{
    QAbstractItemView::setRootIndex(index);
}

QString VisitTableView::shownTitle(int column) const
{
    return static_cast<const VisitTableHeader *>(header())->shownTitle(column);
}

int VisitTableView::minimumWidth(int column) const
{
    return m_minimumWidths.value(column);
}

int VisitTableView::stubWidth(int column) const
{
    return m_stubWidths.value(column);
}

bool VisitTableView::showsNothing(int column) const
{
    return m_emptyColumns.value(column);
}

int VisitTableView::keptWidth(int column) const
{
    return m_keptWidths.value(column);
}

int VisitTableView::idealWidth(int column) const
{
    return VisitTableColumns::scaled(VisitTableColumns::at(column).idealWidth, font());
}

void VisitTableView::restoreLayout()
{
    const std::optional<QByteArray> &stored = m_listState->visitColumns();
    // A layout that does not read leaves the default one; the next change replaces it.
    if (stored && header()->restoreState(*stored)) {
        // A layout that hid every column would leave nothing to click.
        if (header()->hiddenSectionCount() == VisitTableColumns::count)
            header()->showSection(0);
        for (int column = 0; column < VisitTableColumns::count; ++column) {
            if (!VisitTableColumns::sizesToContent(VisitTableColumns::at(column).column)
                && !header()->isSectionHidden(column))
                m_chosenWidths[column] = header()->sectionSize(column);
        }
    }
    // Layouts of earlier versions stretched the last column; the fit decides now.
    header()->setStretchLastSection(false);
    for (int column = 0; column < VisitTableColumns::count; ++column) {
        const bool content = VisitTableColumns::sizesToContent(VisitTableColumns::at(column).column);
        header()->setSectionResizeMode(column, content ? QHeaderView::Fixed : QHeaderView::Interactive);
    }
}

int VisitTableView::contentWidth(int column) const
{
    return m_contentWidths.value(column);
}

void VisitTableView::measureContent()
{
    const CRMDataset &data = m_model.data();
    m_measuredVisits = data.visits();
    const QFontMetrics metrics(font());
    // Digits may differ in width: each digit of a figure counts as the widest one.
    QChar widestDigit = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QChar(digit);
    }
    const auto widest = [&](QString text) {
        for (QChar &character : text) {
            if (character.isDigit())
                character = widestDigit;
        }
        return metrics.horizontalAdvance(text);
    };
    // The index knows how far the amounts reach without another pass over the visits.
    const auto moneyWidth = [&](const VisitListIndex::MoneyExtent &extent) {
        return std::max(widest(Money::format(extent.negative ? -extent.largest : extent.largest)),
                        widest(MoneyCell(std::nullopt).text()));
    };

    const QRect probe(0, 0, 400, VisitTableCell::rowHeight(font()));
    const int symbol = metrics.ascent() + VisitTableCell::symbolGap;
    m_contentWidths = QList<int>(VisitTableColumns::count, 0);
    m_minimumWidths = QList<int>(VisitTableColumns::count, 0);
    m_keptWidths = QList<int>(VisitTableColumns::count, 0);
    for (int column = 0; column < VisitTableColumns::count; ++column) {
        const int padding = probe.width() - VisitTableCell::contentRect(probe, column).width();
        const VisitTableColumn &declared = VisitTableColumns::at(column);
        int text = 0;
        switch (declared.column) {
        case VisitColumn::Date:
            text = std::max(widest(VisitSummaryRow::dateText(CalendarDate::fromYearMonthDay(2000, 10, 10))),
                            widest(VisitSummaryRow::dateText(std::nullopt)));
            break;
        case VisitColumn::Amount:
            text = moneyWidth(m_model.index().amountExtent());
            break;
        case VisitColumn::Tip:
            text = moneyWidth(m_model.index().tipExtent());
            break;
        case VisitColumn::Payment:
            text = metrics.horizontalAdvance(PaymentMethod::germanLabel(std::nullopt));
            for (const PaymentMethod &method : PaymentMethod::selectableCases())
                text = std::max(text, metrics.horizontalAdvance(method.germanLabel()));
            break;
        case VisitColumn::Status:
            for (const VisitStatus &status : VisitStatus::selectableCases())
                text = std::max(text, metrics.horizontalAdvance(status.germanLabel()));
            text += symbol;
            break;
        default:
            break;
        }
        // A pixel or two more, as the cut is decided on fractional widths.
        m_contentWidths[column] = text > 0 ? text + padding + 2 : 0;
        // Dates and figures are never cut; the other columns give way to the declared minimum.
        const bool figure = VisitTableColumns::sizesToContent(declared.column);
        m_minimumWidths[column] =
            figure ? m_contentWidths[column] : VisitTableColumns::scaled(declared.minimumWidth, font());
        // While there is room: a short name in the column's font, beside the symbol of the pet and
        // of the status, the payment's few labels whole, and the title.
        const qreal character = averageCharacter(
            declared.column == VisitColumn::Pet ? TextStyle::font(font(), TextStyle::Body, QFont::Medium) : font());
        const int shortName = qCeil(declared.keptCharacters * character) + padding
            + (declared.column == VisitColumn::Pet || declared.column == VisitColumn::Status ? symbol : 0);
        m_keptWidths[column] = std::max({m_minimumWidths[column], shortName, header()->sectionSizeHint(column),
                                         declared.column == VisitColumn::Payment ? m_contentWidths[column] : 0});
    }
    // An empty column gives way below its minimum, to a letter of its title and "…".
    const int headerMargin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header());
    const QFontMetrics titles(header()->font());
    m_stubWidths = QList<int>(VisitTableColumns::count, 0);
    for (int column = 0; column < VisitTableColumns::count; ++column) {
        const QString title = VisitTableColumns::at(column).title;
        m_stubWidths[column] = std::min(m_minimumWidths[column],
                                        2 * headerMargin + titles.horizontalAdvance(title.left(1) + u'…') + 2);
    }
    header()->setMinimumSectionSize(*std::min_element(m_stubWidths.cbegin(), m_stubWidths.cend()));
    measureRows();
}

void VisitTableView::measureRows()
{
    // The rows the table opens on stand for the rest: measuring every visit would hold the
    // window for a large store, and widths that follow scrolling would move under the pointer.
    const int looked = std::max(20, viewport()->height() / std::max(1, VisitTableCell::rowHeight(font())) + 2);
    m_rowWidths = QList<int>(VisitTableColumns::count, 0);
    m_emptyColumns = QList<bool>(VisitTableColumns::count, false);
    const VisitTableModel &rows = m_model.tableModel();
    const QFontMetrics metrics(font());
    const QFontMetrics names(TextStyle::font(font(), TextStyle::Body, QFont::Medium));
    const QRect probe(0, 0, 400, VisitTableCell::rowHeight(font()));
    const auto padding = [&](VisitColumn column) {
        const int number = VisitTableColumns::numberOf(column);
        return probe.width() - VisitTableCell::contentRect(probe, number).width();
    };
    const int symbol = metrics.ascent() + VisitTableCell::symbolGap;
    bool services = false;
    bool chips = false;
    int seen = 0;
    int pet = 0;
    int owner = 0;
    int service = 0;
    for (int group = 0; group < rows.rowCount() && seen < looked; ++group) {
        const QModelIndex section = rows.index(group, 0);
        for (int row = 0; row < rows.rowCount(section) && seen < looked; ++row, ++seen) {
            const VisitRowContent *content = VisitTableModel::contentOf(rows.index(row, 0, section));
            if (!content)
                continue;
            pet = std::max(pet, names.horizontalAdvance(content->petName)
                                    + metrics.horizontalAdvance(content->petBreed.value_or(QString())));
            owner = std::max(owner, metrics.horizontalAdvance(content->owner));
            service = std::max(service, metrics.horizontalAdvance(content->serviceText()));
            services = services || content->service.has_value();
            chips = chips || !content->chips.isEmpty();
        }
    }
    if (seen == 0)
        return;
    // A pixel or two more, as the cut is decided on fractional widths.
    m_rowWidths[VisitTableColumns::numberOf(VisitColumn::Pet)] = pet + symbol + padding(VisitColumn::Pet) + 2;
    m_rowWidths[VisitTableColumns::numberOf(VisitColumn::Owner)] = owner + padding(VisitColumn::Owner) + 2;
    m_rowWidths[VisitTableColumns::numberOf(VisitColumn::Service)] = service + padding(VisitColumn::Service) + 2;
    m_emptyColumns[VisitTableColumns::numberOf(VisitColumn::Service)] = !services;
    m_emptyColumns[VisitTableColumns::numberOf(VisitColumn::Markers)] = !chips;
}

void VisitTableView::fitColumns()
{
    const int available = viewport()->width();
    if (available <= 0 || m_contentWidths.isEmpty())
        return;
    QList<VisitTableColumns::Fit> fits;
    for (int column = 0; column < VisitTableColumns::count; ++column) {
        VisitTableColumns::Fit fit;
        fit.hidden = header()->isSectionHidden(column);
        fit.minimum = minimumWidth(column);
        fit.kept = keptWidth(column);
        fit.empty = m_emptyColumns.value(column);
        fit.stub = m_stubWidths.value(column);
        if (VisitTableColumns::sizesToContent(VisitTableColumns::at(column).column)) {
            fit.ideal = fit.kept;
        } else {
            // A text column wants what its rows show; one that shows nothing, its title.
            const int rows = m_rowWidths.value(column);
            const int natural = fit.empty ? fit.kept
                                : rows > 0 ? std::max({fit.kept, m_contentWidths[column], rows})
                                           : std::max({fit.kept, m_contentWidths[column], idealWidth(column)});
            fit.ideal = std::max(natural, m_chosenWidths[column].value_or(0));
            fit.widened = fit.ideal > natural;
        }
        fits.append(fit);
    }
    const QList<int> widths = VisitTableColumns::fitted(fits, available);
    const QScopedValueRollback fitting(m_fitting, true);
    for (int column = 0; column < VisitTableColumns::count; ++column) {
        if (!fits[column].hidden && header()->sectionSize(column) != widths[column])
            header()->resizeSection(column, widths[column]);
    }
}

void VisitTableView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    // A taller table shows more rows, which the widths follow.
    if (event->size().height() != event->oldSize().height())
        measureRows();
    fitColumns();
}

void VisitTableView::changeEvent(QEvent *event)
{
    QTreeView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        measureContent();
        fitColumns();
    }
}

void VisitTableView::layoutChanged()
{
    m_layoutWrite.start();
}

void VisitTableView::flushLayout()
{
    if (m_layoutWrite.isActive())
        writeLayout();
}

void VisitTableView::writeLayout()
{
    m_layoutWrite.stop();
    if (m_listState)
        m_listState->setVisitColumns(header()->saveState());
}

void VisitTableView::showSortIndicator()
{
    const QList<VisitColumnSort> &order = m_model.sortOrder();
    if (order.isEmpty()) {
        header()->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    const QSignalBlocker quiet(header());
    header()->setSortIndicator(VisitTableColumns::numberOf(order.first().column),
                               order.first().ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void VisitTableView::keepMinimumWidth(int column, int newSize)
{
    QHeaderView *columns = header();
    const int minimum = minimumWidth(column);
    // Hidden columns are 0 wide; the stretched last one takes what is left.
    const bool stretched = columns->visualIndex(column) == columns->count() - 1 - columns->hiddenSectionCount();
    if (newSize > 0 && newSize < minimum && !stretched && !columns->isSectionHidden(column))
        columns->resizeSection(column, minimum);
}

QList<MenuEntry> VisitTableView::columnMenuEntries()
{
    const QPointer<VisitTableView> self(this);
    const int shown = VisitTableColumns::count - header()->hiddenSectionCount();
    QList<MenuEntry> entries;
    for (int column = 0; column < VisitTableColumns::count; ++column) {
        MenuEntry entry = MenuEntry::action(VisitTableColumns::at(column).title, {});
        entry.checkable = true;
        entry.checked = !header()->isSectionHidden(column);
        entry.enabled = !(entry.checked && shown == 1);
        entry.trigger = [self, column](bool checked) {
            if (self)
                self->setColumnShown(column, checked);
        };
        entries.append(entry);
    }
    return entries;
}

QMenu *VisitTableView::columnMenu() const
{
    return m_columnMenu;
}

void VisitTableView::openColumnMenu(const QPoint &headerPosition)
{
    if (m_columnMenu)
        m_columnMenu->close();
    m_columnMenu = new QMenu(this);
    m_columnMenu->setAttribute(Qt::WA_DeleteOnClose);
    MenuEntry::fill(m_columnMenu, columnMenuEntries());
    m_columnMenu->popup(header()->mapToGlobal(headerPosition));
}

void VisitTableView::setColumnShown(int column, bool shown)
{
    if (column < 0 || column >= VisitTableColumns::count || header()->isSectionHidden(column) == !shown)
        return;
    if (!shown && header()->hiddenSectionCount() == VisitTableColumns::count - 1)
        return;
    header()->setSectionHidden(column, !shown);
    fitColumns();
    layoutChanged();
}

void VisitTableView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    if (index.parent().isValid()) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    // A section's title spans the whole row.
    const QRect row(0, option.rect.top(), viewport()->width(), option.rect.height());
    painter->save();
    painter->fillRect(row, palette().color(QPalette::Window));
    painter->setPen(palette().color(QPalette::Midlight));
    painter->drawLine(row.bottomLeft(), row.bottomRight());
    const QFont title = TextStyle::font(font(), TextStyle::Callout, QFont::DemiBold);
    const QRect text = row.adjusted(10, 0, -10, 0);
    VisitTableCell::drawLine(painter, text, shownSectionTitle(index.data().toString(), title, text.width()),
                             title, SystemColor::secondary(palette()), Qt::AlignLeft, painter->layoutDirection());
    painter->restore();
}

const QStaticText &VisitTableView::shownSectionTitle(const QString &title, const QFont &font, int width) const
{
    // Painted with every reset and scroll: a title is cut and laid out once, not at each paint.
    if (width != m_shownTitlesWidth || font != m_shownTitlesFont || m_shownTitles.size() > shownTitlesLimit) {
        m_shownTitles.clear();
        m_shownTitlesWidth = width;
        m_shownTitlesFont = font;
    }
    auto kept = m_shownTitles.constFind(title);
    if (kept == m_shownTitles.cend())
        kept = m_shownTitles.insert(
            title, VisitTableCell::line(QFontMetrics(font).elidedText(title, Qt::ElideRight, width)));
    return *kept;
}

QModelIndex VisitTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTreeView::moveCursor(cursorAction, modifiers);
    if (!next.isValid() || next.parent().isValid())
        return next;
    const bool backwards = cursorAction == MoveUp || cursorAction == MovePageUp
        || cursorAction == MovePrevious || cursorAction == MoveLeft;
    QModelIndex visit = backwards ? indexAbove(next) : indexBelow(next);
    // Above the first section there is nothing: the cursor stays where it was.
    if (!visit.isValid() || !visit.parent().isValid())
        return currentIndex();
    return visit.siblingAtColumn(currentIndex().isValid() ? currentIndex().column() : 0);
}

void VisitTableView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        Q_EMIT openKeyPressed();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

#include "moc_VisitTableView.cpp"
