#pragma once

#include <QtWidgets/QWidget>

class QScrollArea;
class QUuid;
class QVBoxLayout;
class ShopSaleDetailModel;
class ShopSalesPort;

/**
 * The card of one sale. Its host calls reload() on every repository revision, so a storno made
 * here shows once it is stored.
 */
class ShopSaleDetailView : public QWidget
{
    Q_OBJECT

public:
    ShopSaleDetailView(ShopSalesPort &port, const QUuid &saleID, QWidget *parent = nullptr);

    ShopSaleDetailModel &model() const { return *m_model; }
    void reload();
    /** Opens the storno confirmation; does nothing when no storno is offered. */
    void askVoid();

Q_SIGNALS:
    void titleChanged(const QString &title);

private:
    void rebuild();
    void showError();

    ShopSaleDetailModel *m_model;
    QScrollArea *m_area;
    bool m_errorShown = false;
};
