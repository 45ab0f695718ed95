#pragma once

#include "domain/shop/ShopGate.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

#include <functional>

class CRMSearchable;
class QCheckBox;
class QLabel;
class QPushButton;
class ShopProductTable;
class ShopProductsModel;
class ShopStore;
class SyncStatusSource;
struct ShopProductSheet;

/**
 * The "Produkte" tab: the bar with "Inaktive anzeigen", the search and the count, the product
 * table and "Neues Produkt". Reads while shown; the sheets open over it.
 */
class ShopProductsView : public QWidget
{
    Q_OBJECT

public:
    ShopProductsView(ShopStore &store, std::function<ShopGate()> gate, SyncStatusSource &status,
                     QWidget *parent = nullptr);

    ShopProductsModel &model() const { return *m_model; }
    ShopProductTable *table() const { return m_table; }
    QCheckBox *inactiveSwitch() const { return m_inactive; }
    CRMSearchable *searchField() const { return m_search; }
    QLabel *countLabel() const { return m_count; }
    QPushButton *newProductButton() const { return m_new; }
    /** The sheet opened last, while it is open. */
    QDialog *openSheet() const { return m_sheet; }

    void open(const ShopProductSheet &route);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showState();

    ShopStore &m_store;
    std::function<ShopGate()> m_gate;
    SyncStatusSource &m_status;
    ShopProductsModel *m_model;
    CRMSearchable *m_search;
    QCheckBox *m_inactive;
    QLabel *m_count;
    QPushButton *m_new;
    ShopProductTable *m_table;
    QPointer<QDialog> m_sheet;
};
