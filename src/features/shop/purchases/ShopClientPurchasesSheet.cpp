/*
 * Shows a client's sales as a list page and a single sale as a second page of the same dialog.
 * reload() rebuilds the list and refreshes the sale card if there is one; openSale() and
 * showList() switch between the pages.
 */
#include "features/shop/purchases/ShopClientPurchasesSheet.h"

#include "features/shared/forms/FormPage.h"
#include "features/shop/purchases/ShopCardPurchases.h"
#include "features/shop/purchases/ShopPurchasesSection.h"
#include "features/shop/sales/ShopSaleDetailView.h"
#include "features/shop/sales/ShopSalesPort.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

ShopClientPurchasesSheet::ShopClientPurchasesSheet(ShopSalesPort &port, const QUuid &clientID,
                                                   const QString &clientName, QWidget *parent)
    : QDialog(parent)
    , m_port(port)
    , m_clientID(clientID)
    , m_pages(new QStackedWidget(this))
    , m_list(new QScrollArea(m_pages))
    , m_salePage(new QWidget(m_pages))
{
    // The dialog deletes itself on closing, so a holder should keep a guarded pointer. The port is
    // held by reference and must outlive it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"Shop-Käufe – "_s + clientName);
    setMinimumSize(520, 540);
    resize(580, 680);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    m_pages->addWidget(m_list);
    auto *saleLayout = new QVBoxLayout(m_salePage);
    saleLayout->setContentsMargins(0, 0, 0, 0);
    auto *back = new QPushButton(u"‹ Shop-Käufe"_s, m_salePage);
    back->setFlat(true);
    saleLayout->addWidget(back, 0, Qt::AlignLeft);
    m_pages->addWidget(m_salePage);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *done = buttons->addButton(u"Fertig"_s, QDialogButtonBox::AcceptRole);
    layout->addWidget(buttons);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(back, &QPushButton::clicked, this, &ShopClientPurchasesSheet::showList);
    reload();
}

void ShopClientPurchasesSheet::reload()
{
    ShopCardPurchases purchases;
    try {
        // Asks the port directly, so unlike ShopCardPurchases::load() this does not check whether
        // the shop is open.
        purchases.sales = m_port.salesOfClient(m_clientID);
    } catch (...) {
        purchases.loadError = ShopCardPurchases::loadErrorText();
    }
    // install() has to come first, because the new section takes m_list->widget() as its parent.
    QVBoxLayout *column = FormPage::install(*m_list);
    auto *section = new ShopPurchasesSection(purchases, ShopPurchasesSection::Card::AllOfClient, m_list->widget());
    connect(section, &ShopPurchasesSection::openSale, this, &ShopClientPurchasesSheet::openSale);
    column->addWidget(section);
    column->addStretch(1);
    if (m_sale)
        m_sale->reload();
}

void ShopClientPurchasesSheet::openSale(const QUuid &saleID)
{
    // The old card lives on until the event loop deletes it, but m_sale is replaced at once, so
    // later reloads reach only the new card.
    if (m_sale)
        m_sale->deleteLater();
    m_sale = new ShopSaleDetailView(m_port, saleID, m_salePage);
    m_salePage->layout()->addWidget(m_sale);
    m_sale->reload();
    m_pages->setCurrentWidget(m_salePage);
}

void ShopClientPurchasesSheet::showList()
{
    // The sale card is kept behind the list, and reload() goes on refreshing it.
    m_pages->setCurrentWidget(m_list);
}

#include "moc_ShopClientPurchasesSheet.cpp"
