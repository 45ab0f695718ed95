/*
 * Builds the sales list with its period menu, search field, table and figures, and keeps them in
 * step with one table model. Period, search and day changes go into the model first, and
 * refreshChrome() then derives the period label, the count and the empty message from it. reload()
 * reads through the port, hands the rows to the model and replaces the figures. A sale opens in a
 * sheet that shares the same port, so the port has to outlive the sheet.
 */
#include "features/shop/sales/ShopSalesView.h"

#include "features/shared/forms/CustomPeriodEditor.h"
#include "features/shared/widgets/CRMSearchable.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shop/ShopFreshnessNote.h"
#include "features/shop/sales/ShopSaleDetailView.h"
#include "features/shop/sales/ShopSaleSheet.h"
#include "features/shop/sales/ShopSaleStatusDelegate.h"
#include "features/shop/sales/ShopSalesPort.h"
#include "features/shop/sales/ShopSalesSummary.h"
#include "features/shop/sales/ShopSalesTableModel.h"
#include "persistence/errors/UserFacingMessage.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtCore/QTimer>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

// m_today is declared before m_model, so the model's first day can come from the member; the
// parameter has already been moved from by then.
ShopSalesView::ShopSalesView(ShopSalesPort &port, Today today, SyncStatusSource &status,
                             QWidget *parent)
    : QWidget(parent)
    , m_port(port)
    , m_today(std::move(today))
    , m_model(new ShopSalesTableModel(m_today(), this))
    , m_loadError(new InlineNotice(InlineNotice::Kind::Danger, this))
    , m_period(new QToolButton(this))
    , m_count(new QLabel(this))
    , m_search(new CRMSearchable(u"Produkt, Kunde, Notiz"_s, this))
    , m_table(new QTableView(this))
    , m_empty(new ContentUnavailableView(this))
    , m_freshness(new ShopFreshnessNote(status, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_top = new QVBoxLayout;
    m_top->setContentsMargins(16, 12, 16, 8);
    m_top->setSpacing(10);
    m_top->addWidget(m_loadError);
    // reload() puts the figures between the error and the note.
    m_top->addWidget(m_freshness);
    m_top->addWidget(m_search);
    layout->addLayout(m_top);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 8, 16, 8);
    bar->setSpacing(10);
    m_period->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *menu = new QMenu(m_period);
    const std::pair<PeriodPreset, QString> presets[] = {
        {PeriodPreset::Today, u"Heute"_s},          {PeriodPreset::Week, u"Diese Woche"_s},
        {PeriodPreset::Month, u"Dieser Monat"_s},   {PeriodPreset::Year, u"Dieses Jahr"_s},
        {PeriodPreset::All, u"Gesamter Zeitraum"_s},
    };
    // The init capture gives each action its own copy of the preset, which outlives this loop.
    for (const auto &[preset, title] : presets)
        menu->addAction(title, this, [this, preset = preset] {
            m_model->setPeriod(PeriodSelection(preset), m_today());
            refreshChrome();
        });
    menu->addAction(u"Von – Bis …"_s, this, [this] {
        // A fresh editor is made for each use, starts from the period now in force and deletes
        // itself on closing. The list changes only when it emits applied().
        auto *editor = new CustomPeriodEditor(this);
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->setPeriod(m_model->period(), m_today());
        connect(editor, &CustomPeriodEditor::applied, this, [this](const PeriodSelection &period) {
            m_model->setPeriod(period, m_today());
            refreshChrome();
        });
        editor->popup(m_period);
    });
    // popup(), not the button's own menu, which would wait in a nested event loop.
    connect(m_period, &QToolButton::clicked, this,
            [this, menu] { menu->popup(m_period->mapToGlobal(QPoint(0, m_period->height()))); });
    bar->addWidget(m_period);
    bar->addStretch(1);
    m_count->setTextFormat(Qt::PlainText);
    bar->addWidget(m_count);
    layout->addLayout(bar);

    m_table->setModel(m_model);
    m_table->setItemDelegateForColumn(ShopSalesTableModel::StatusColumn, new ShopSaleStatusDelegate(m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->verticalHeader()->hide();
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->horizontalHeader()->setSectionResizeMode(ShopSalesTableModel::ProductsColumn, QHeaderView::Stretch);
    const int widths[] = {130, 260, 90, 90, 140, 160};
    // The widths follow the order of the Column enum, so the total gets 90 and the status 160. The
    // products column is skipped because it stretches over what the others leave.
    for (int column = 0; column < ShopSalesTableModel::ColumnCount; ++column)
        if (column != ShopSalesTableModel::ProductsColumn)
            m_table->setColumnWidth(column, widths[column]);
    m_table->horizontalHeader()->setSortIndicatorShown(true);
    m_table->horizontalHeader()->setSortIndicator(ShopSalesTableModel::DateColumn, Qt::DescendingOrder);
    m_table->horizontalHeader()->setSectionsClickable(true);
    // Sorting is wired by hand instead of through setSortingEnabled(), which would ask the model
    // to sort by columns that have no sort key.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The header has already moved its arrow when sectionClicked arrives. For a column that
        // can't sort, the arrow goes back to the model's leading key, so it keeps naming the order
        // really shown.
        if (!ShopSalesTableModel::isSortable(column)) {
            const auto &first = m_model->sortOrder().first();
            m_table->horizontalHeader()->setSortIndicator(first.column, first.order);
            return;
        }
        m_model->sort(column, m_table->horizontalHeader()->sortIndicatorOrder());
    });
    connect(m_table, &QTableView::activated, this, [this](const QModelIndex &index) {
        openSale(m_model->saleIdAt(index.row()));
    });
    connect(m_table, &QWidget::customContextMenuRequested, this, &ShopSalesView::showRowMenu);

    auto *tableArea = new QGridLayout;
    tableArea->addWidget(m_table, 0, 0);
    tableArea->addWidget(m_empty, 0, 0, Qt::AlignCenter);
    // The message lies in the same grid cell as the table, so mouse events have to pass through it
    // to reach the table beneath.
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addLayout(tableArea, 1);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_model->setQuery(text);
        refreshChrome();
    });
    // "Heute" and "Dieser Monat" move on at midnight also while nothing is saved.
    auto *dayWatch = new QTimer(this);
    dayWatch->setInterval(std::chrono::minutes(1));
    connect(dayWatch, &QTimer::timeout, this, &ShopSalesView::followToday);
    dayWatch->start();
    refreshChrome();
}

ShopSalesView::ShopSalesView(std::unique_ptr<ShopSalesPort> port, Today today,
                             SyncStatusSource &status, QWidget *parent)
    : ShopSalesView(*port, std::move(today), status, parent)
{
    // The delegated constructor has already bound m_port to the object. Moving the pointer changes
    // its owner but not the object's address, so the reference stays valid.
    m_ownedPort = std::move(port);
}

// Members, and with them an owned port, are destroyed before QWidget deletes its children. Left to
// that order, the sheet would outlive the port, so it goes first; without an open sheet this
// deletes null, which does nothing.
ShopSalesView::~ShopSalesView()
{
    // An open sale sheet reads through the port.
    delete m_sheet.data();
}

void ShopSalesView::setOpenStockHints(std::function<void()> open)
{
    m_openStockHints = std::move(open);
}

void ShopSalesView::followToday()
{
    m_model->setToday(m_today());
    refreshChrome();
}

void ShopSalesView::reload()
{
    // The day is set before the reads, so the new rows are filtered by the current range at once.
    m_model->setToday(m_today());
    try {
        const QList<ShopSaleFacts> sales = m_port.sales();
        m_statistics = m_port.statistics(m_today());
        const ShopSalesPort::People people = m_port.people();
        // The model is touched only after all three reads have succeeded, so a throw from any of
        // them leaves the table's rows as they were.
        m_model->setSales(sales, people.clientNames);
        m_loadError->setText({});
        m_hasLoaded = true;
    } catch (...) {
        m_loadError->setText(UserFacingMessage::text(std::current_exception()));
    }
    // The figures are rebuilt from m_statistics after a failed load too. The callback looks up
    // m_openStockHints when it is called, so setOpenStockHints() may come after this point.
    auto *summary = new ShopSalesSummary(m_statistics, [this] {
        if (m_openStockHints)
            m_openStockHints();
    }, this);
    // deleteLater() keeps the old figures alive until control is back in the event loop, in case
    // one of their own signals led here. Hiding them first prevents two sets from showing
    // meanwhile.
    if (m_summary) {
        m_summary->hide();
        m_summary->deleteLater();
    }
    // Index 1 is the place right after the error notice, which is at 0; the freshness note moves
    // down.
    m_top->insertWidget(1, summary);
    m_summary = summary;
    if (m_sheet)
        m_sheet->detail().reload();
    refreshChrome();
}

void ShopSalesView::openSale(const QUuid &saleID)
{
    // saleIdAt() gives a null id outside the rows, so such an activation ends here.
    if (saleID.isNull())
        return;
    if (m_sheet)
        m_sheet->close();
    m_sheet = new ShopSaleSheet(m_port, saleID, this);
    m_sheet->open();
}

ShopSaleSheet *ShopSalesView::openSheet() const
{
    return m_sheet.data();
}

void ShopSalesView::showRowMenu(const QPoint &position)
{
    // A request that hits no row, such as one in the blank area below the last, falls back to the
    // current row. With no current row either, the id stays null and no menu opens.
    QModelIndex index = m_table->indexAt(position);
    if (!index.isValid())
        index = m_table->currentIndex();
    const QUuid saleID = index.isValid() ? m_model->saleIdAt(index.row()) : QUuid();
    if (saleID.isNull())
        return;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The id is captured rather than the row, so a reload that reorders the table under the open
    // menu can't switch the sale.
    menu->addAction(u"Öffnen"_s, this, [this, saleID] { openSale(saleID); });
    menu->popup(m_table->viewport()->mapToGlobal(m_table->visualRect(index).center()));
}

// Has to run after every change of period, search, day or rows, since the model is not connected
// to these widgets here.
void ShopSalesView::refreshChrome()
{
    m_period->setText(m_model->period().germanLabel(m_today()));
    m_count->setText(m_model->countText());
    const bool failed = !m_loadError->text().isEmpty();
    // A failed load hides the empty message, so unread data is not presented as having no sales.
    // Otherwise 12 sales with 0 rows shown ask for another period or search, while 0 sales say
    // that nothing was recorded yet, and that only once a load has succeeded.
    if (failed || (m_model->saleCount() > 0 && m_model->rowCount() > 0)) {
        m_empty->hide();
    } else if (m_model->saleCount() == 0) {
        m_empty->setContent(u"Noch keine Verkäufe"_s, u"bag"_s, u"Verkäufe werden unter „Verkauf“ erfasst."_s);
        m_empty->setVisible(m_hasLoaded);
    } else {
        m_empty->setContent(u"Keine Verkäufe im Zeitraum"_s, u"line.3.horizontal.decrease.circle"_s,
                            u"Zeitraum oder Suche ändern."_s);
        m_empty->show();
    }
}

#include "moc_ShopSalesView.cpp"
