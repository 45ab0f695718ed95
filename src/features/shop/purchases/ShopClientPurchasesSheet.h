#pragma once

#include <QtCore/QUuid>
#include <QtWidgets/QDialog>

class QScrollArea;
class QStackedWidget;
class ShopSaleDetailView;
class ShopSalesPort;

/**
 * All shop purchases of one client in a sheet; a row opens the sale's card inside the sheet with
 * a way back. The host calls reload() on every repository revision. Opened with open().
 */
class ShopClientPurchasesSheet : public QDialog
{
    Q_OBJECT

public:
    ShopClientPurchasesSheet(ShopSalesPort &port, const QUuid &clientID, const QString &clientName,
                             QWidget *parent = nullptr);

    void reload();
    void openSale(const QUuid &saleID);
    void showList();

    QStackedWidget *pages() const { return m_pages; }
    ShopSaleDetailView *saleCard() const { return m_sale; }

private:
    ShopSalesPort &m_port;
    QUuid m_clientID;
    QStackedWidget *m_pages;
    QScrollArea *m_list;
    QWidget *m_salePage;
    ShopSaleDetailView *m_sale = nullptr;
};
