/*
 * Lays out the stock tab and wires its switch, summary and table to a ShopStockModel. The table
 * asks the view for placeholder and menu through callbacks, and both the menu and the table's own
 * product callback end in open(), which presents the sheet. Showing and hiding the view is passed
 * on to the model.
 */
#include "features/shop/stock/ShopStockView.h"

#include "features/shared/brand/PaletteTint.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shop/ShopFreshnessNote.h"
#include "features/shop/products/ShopProductSheet.h"
#include "features/shop/products/ShopProductSheets.h"
#include "features/shop/products/ShopProductTable.h"
#include "features/shop/stock/ShopStockModel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

ShopStockView::ShopStockView(ShopStore &store, std::function<ShopGate()> gate,
                             SyncStatusSource &status, bool onlyHints, QWidget *parent)
    : QWidget(parent), m_store(store), m_gate(std::move(gate)), m_status(status),
      m_model(new ShopStockModel(store, this)),
      m_hints(new QCheckBox(u"Nur Hinweise"_s, this)), m_summary(new QLabel(this)),
      m_freshness(new ShopFreshnessNote(status, this))
{
    // Model and checkbox get the starting flag before the signals are connected, so it is not
    // reported as a switch by the user.
    m_model->setOnlyHints(onlyHints);
    m_hints->setChecked(onlyHints);
    m_table = new ShopProductTable(
        *m_model, ShopProductTableModel::Layout::Stock, [this] { return m_model->overlay(); },
        [this](const QList<QUuid> &ids) {
            return m_model->menuEntries(ids, [this](const ShopProductSheet &route) { open(route); });
        },
        [this](const QUuid &id) { open(ShopProductSheet::history(id)); }, this);

    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setFont(TextStyle::font(font(), TextStyle::Callout));
    PaletteTint::set(m_summary, QPalette::WindowText, [](const QPalette &base) { return SystemColor::secondary(base); });

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(m_hints);
    row->addStretch(1);
    row->addWidget(m_summary);
    auto *bar = new QVBoxLayout;
    bar->setContentsMargins(16, 8, 16, 8);
    bar->setSpacing(6);
    bar->addLayout(row);
    bar->addWidget(m_freshness);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addLayout(bar);
    column->addWidget(m_table, 1);

    // The switch reaches the outside by way of the model: toggled sets the filter, and only a real
    // change there is passed on as the view's own signal.
    connect(m_hints, &QCheckBox::toggled, m_model, &ShopStockModel::setOnlyHints);
    connect(m_model, &ShopStockModel::onlyHintsChanged, this, &ShopStockView::onlyHintsChanged);
    connect(m_model, &ShopStockModel::rowsChanged, this,
            [this] { m_summary->setText(m_model->summaryText()); });
    // Covers the time until the next rowsChanged, which alone renews the text afterwards.
    m_summary->setText(m_model->summaryText());
}

void ShopStockView::open(const ShopProductSheet &route)
{
    // One sheet at a time: while a dialog exists, a further request is ignored. The QPointer
    // clears itself when the dialog is destroyed, and open() works again.
    if (m_sheet)
        return;
    // The gate is asked anew for each sheet, so each gets the answer of its own opening.
    m_sheet = ShopProductSheets::present(route, m_store, m_gate(), m_status, this);
}

void ShopStockView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->setShown(true);
}

void ShopStockView::hideEvent(QHideEvent *event)
{
    m_model->setShown(false);
    QWidget::hideEvent(event);
}

#include "moc_ShopStockView.cpp"
