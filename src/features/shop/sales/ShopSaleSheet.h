#pragma once

#include <QtWidgets/QDialog>

class QUuid;
class ShopSaleDetailView;
class ShopSalesPort;

/** A sale's card in a sheet of its own with "Fertig"; opened with open(). */
class ShopSaleSheet : public QDialog
{
    Q_OBJECT

public:
    ShopSaleSheet(ShopSalesPort &port, const QUuid &saleID, QWidget *parent = nullptr);

    ShopSaleDetailView &detail() const { return *m_detail; }

private:
    ShopSaleDetailView *m_detail;
};
