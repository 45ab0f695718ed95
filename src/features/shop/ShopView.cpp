/*
 * Shows a row of tab buttons and, below it, the page of the chosen tab. A click or a call from
 * code goes through setTab, which has makePage build a new page and puts it in the old one's
 * place. Pages receive a function instead of a gate, so each call works out the gate from the
 * session's features at that moment. The hints-only flag lives here, outlasts the stock page and
 * is handed to the next one. Store, session and status are held by reference and must outlive the
 * view.
 */
#include "features/shop/ShopView.h"

#include "features/shop/products/ShopProductsView.h"
#include "features/shop/stock/ShopStockView.h"
#include "features/trash/TrashSyncState.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QFrame>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

ShopView::ShopView(ShopStore &store, StoreEnvironment environment, const TrashSyncState &session,
                   SyncStatusSource &status, SalePage salePage, SalesPage salesPage,
                   QWidget *parent)
    : QWidget(parent), m_store(store), m_environment(environment), m_session(session),
      m_status(status), m_salePage(std::move(salePage)), m_salesPage(std::move(salesPage)),
      m_tabButtons(new QButtonGroup(this)), m_layout(new QVBoxLayout(this))
{
    Q_ASSERT(m_salePage && m_salesPage);
    setWindowTitle(title());
    auto *switchRow = new QHBoxLayout;
    switchRow->setContentsMargins(0, 10, 0, 10);
    switchRow->setSpacing(0);
    switchRow->addStretch(1);
    for (const ShopTab tab : ShopTabs::allCases()) {
        auto *segment = new QToolButton(this);
        segment->setText(ShopTabs::label(tab));
        segment->setCheckable(true);
        segment->setAutoRaise(false);
        segment->setObjectName(u"shopTab-"_s + ShopTabs::rawValue(tab));
        // The button's id is the tab's enum value, which idClicked hands back for the cast to
        // ShopTab.
        m_tabButtons->addButton(segment, int(tab));
        switchRow->addWidget(segment);
    }
    switchRow->addStretch(1);
    m_tabButtons->setExclusive(true);
    m_layout->setContentsMargins({});
    m_layout->setSpacing(0);
    m_layout->addLayout(switchRow);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    m_layout->addWidget(divider);
    // idClicked comes from user clicks only, so the setChecked call in setTab does not lead back
    // into setTab.
    connect(m_tabButtons, &QButtonGroup::idClicked, this,
            [this](int id) { setTab(static_cast<ShopTab>(id)); });
    m_tabButtons->button(int(m_tab))->setChecked(true);
    m_page = makePage(m_tab);
    m_layout->addWidget(m_page, 1);
}

ShopView::~ShopView() = default;

ShopGate ShopView::gate() const
{
    return gateFor(m_environment, m_session.serverFeatures());
}

ShopGate ShopView::gateFor(StoreEnvironment environment,
                           std::optional<QSet<QString>> sessionFeatures)
{
    // The shop is switched off in this product; the gate says so to every write.
    return ShopGate{environment, std::move(sessionFeatures), false};
}

QString ShopView::title()
{
    return u"Shop"_s;
}

void ShopView::setTab(ShopTab tab)
{
    // A change from code, such as openStockHints, has no click behind it, so the button is checked
    // here.
    m_tabButtons->button(int(tab))->setChecked(true);
    if (tab == m_tab && m_page)
        return;
    m_tab = tab;
    // A tab's page starts afresh each time it is chosen.
    QWidget *page = makePage(tab);
    // The layout hands back the old page's item, which is ours to delete.
    delete m_layout->replaceWidget(m_page, page);
    m_page->hide();
    // The switch can start inside a callback of the old page, as when the sales page opens the
    // stock hints. Deleting it at once would destroy an object whose code is still running, so it
    // is hidden now and deleted from the event loop.
    m_page->deleteLater();
    m_page = page;
    m_page->show();
}

void ShopView::setStockHintsOnly(bool on)
{
    m_stockHintsOnly = on;
}

void ShopView::openStockHints()
{
    // The flag must be set before setTab, because makePage passes it to the new stock page's
    // constructor.
    m_stockHintsOnly = true;
    if (m_tab == ShopTab::Stock) {
        // With the stock tab already open, setTab would return early and leave the page as it is,
        // so its switch is turned on directly.
        if (auto *stock = qobject_cast<ShopStockView *>(m_page))
            stock->hintsSwitch()->setChecked(true);
        return;
    }
    setTab(ShopTab::Stock);
}

QWidget *ShopView::makePage(ShopTab tab)
{
    const auto currentGate = [this] { return gate(); };
    switch (tab) {
    case ShopTab::Products:
        return new ShopProductsView(m_store, currentGate, m_status, this);
    case ShopTab::Stock: {
        auto *stock = new ShopStockView(m_store, currentGate, m_status, m_stockHintsOnly, this);
        // Each toggle on the stock page is stored here, so the next stock page starts with the
        // same setting.
        connect(stock, &ShopStockView::onlyHintsChanged, this, &ShopView::setStockHintsOnly);
        return stock;
    }
    case ShopTab::Sale:
        return m_salePage(currentGate, this);
    case ShopTab::Sales:
        return m_salesPage(currentGate, m_status, [this] { openStockHints(); }, this);
    }
    Q_UNREACHABLE();
}

#include "moc_ShopView.cpp"
