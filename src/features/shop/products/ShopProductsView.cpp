/*
 * Lays out the filter bar above the product table and connects both to a ShopProductsModel that it
 * owns as a child. Search and switch feed the model, whose rowsChanged signal updates the count
 * label and whose failureChanged signal leads to an alert through the table's menu host. Menu
 * entries, the new button and the placeholder button all end in open(), which allows one sheet at
 * a time. Showing and hiding the widget tells the model whether it is on screen.
 */
#include "features/shop/products/ShopProductsView.h"

#include "features/shared/brand/PaletteTint.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/CRMSearchable.h"
#include "features/shop/products/ShopProductSheet.h"
#include "features/shop/products/ShopProductSheets.h"
#include "features/shop/products/ShopProductTable.h"
#include "features/shop/products/ShopProductsModel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QTableView>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

// m_gate is declared before m_model and so is already filled when the model gets its copy. Passing
// the parameter gate there instead would hand over a moved-from function.
ShopProductsView::ShopProductsView(ShopStore &store, std::function<ShopGate()> gate,
                                   SyncStatusSource &status, QWidget *parent)
    : QWidget(parent), m_store(store), m_gate(std::move(gate)), m_status(status),
      m_model(new ShopProductsModel(store, m_gate, this)),
      m_search(new CRMSearchable(u"Name, Marke, Notiz"_s, this)),
      m_inactive(new QCheckBox(u"Inaktive anzeigen"_s, this)), m_count(new QLabel(this)),
      m_new(new QPushButton(SymbolIcon::icon(u"plus"_s), u"Neues Produkt"_s, this))
{
    // The callbacks reach the model and the sheets through this; the table is a child of the view.
    m_table = new ShopProductTable(
        *m_model, ShopProductTableModel::Layout::Products, [this] { return m_model->overlay(); },
        [this](const QList<QUuid> &ids) {
            return m_model->menuEntries(ids, [this](const ShopProductSheet &route) { open(route); });
        },
        [this](const QUuid &id) { open(ShopProductSheet::edit(id)); }, this);

    m_new->setToolTip(u"Neues Produkt anlegen"_s);
    m_count->setTextFormat(Qt::PlainText);
    m_count->setFont(TextStyle::font(font(), TextStyle::Callout));
    PaletteTint::set(m_count, QPalette::WindowText, [](const QPalette &base) { return SystemColor::secondary(base); });

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 8, 16, 8);
    bar->setSpacing(12);
    bar->addWidget(m_inactive);
    bar->addWidget(m_search, 1);
    bar->addWidget(m_count);
    bar->addWidget(m_new);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addLayout(bar);
    column->addWidget(m_table, 1);

    connect(m_search, &QLineEdit::textChanged, m_model, &ShopProductsModel::setQuery);
    connect(m_inactive, &QCheckBox::toggled, m_model, &ShopProductsModel::setShowInactive);
    connect(m_new, &QPushButton::clicked, this, [this] { open(ShopProductSheet::create()); });
    // Only the overlay for an empty product list names an action, so creating a product is the
    // right answer to this signal.
    connect(m_table, &ShopProductTable::placeholderAction, this,
            [this] { open(ShopProductSheet::create()); });
    connect(m_model, &ShopProductsModel::rowsChanged, this, &ShopProductsView::showState);
    // std::exchange empties the slot before showFailure() runs, so the same failure is not taken a
    // second time.
    connect(m_model, &ShopProductsModel::failureChanged, this, [this] {
        m_table->menuHost().showFailure(std::exchange(m_model->failureSlot(), std::nullopt));
    });
    // Fills the label once now, without waiting for the first rowsChanged.
    showState();
}

void ShopProductsView::open(const ShopProductSheet &route)
{
    // m_sheet is a QPointer and turns null when the dialog is destroyed. Until then further
    // requests are dropped, even those for another product.
    if (m_sheet)
        return;
    m_sheet = ShopProductSheets::present(route, m_store, m_gate(), m_status, this);
}

void ShopProductsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->setShown(true);
}

void ShopProductsView::hideEvent(QHideEvent *event)
{
    // Mirrors showEvent(): the model is told before the base class handles the hiding.
    m_model->setShown(false);
    QWidget::hideEvent(event);
}

void ShopProductsView::showState()
{
    m_count->setText(m_model->countText());
}

#include "moc_ShopProductsView.cpp"
