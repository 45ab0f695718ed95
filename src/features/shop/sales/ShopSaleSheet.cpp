/*
 * Wraps the detail view of one sale in a dialog with a single closing button. The title is
 * connected before the first reload(), so a title announced during that load already reaches the
 * window.
 */
#include "features/shop/sales/ShopSaleSheet.h"

#include "features/shop/sales/ShopSaleDetailView.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

ShopSaleSheet::ShopSaleSheet(ShopSalesPort &port, const QUuid &saleID, QWidget *parent)
    : QDialog(parent)
    , m_detail(new ShopSaleDetailView(port, saleID, this))
{
    // Closing, accept() included, deletes the dialog, so it must live on the heap and not be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(520, 540);
    resize(580, 680);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_detail, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *done = buttons->addButton(u"Fertig"_s, QDialogButtonBox::AcceptRole);
    done->setDefault(true);
    layout->addWidget(buttons);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_detail, &ShopSaleDetailView::titleChanged, this, &QWidget::setWindowTitle);
    m_detail->reload();
}

#include "moc_ShopSaleSheet.cpp"
