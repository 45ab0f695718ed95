#pragma once

#include "domain/shop/ShopGate.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class ShopFreshnessNote;
class ShopProductTable;
class ShopStockModel;
class ShopStore;
class SyncStatusSource;
struct ShopProductSheet;

/**
 * The "Bestand" tab: the bar with "Nur Hinweise", the summary and how current this device's
 * figures are, and the stock table. It writes nothing itself; its sheets do.
 */
class ShopStockView : public QWidget
{
    Q_OBJECT

public:
    ShopStockView(ShopStore &store, std::function<ShopGate()> gate, SyncStatusSource &status,
                  bool onlyHints, QWidget *parent = nullptr);

    ShopStockModel &model() const { return *m_model; }
    ShopProductTable *table() const { return m_table; }
    QCheckBox *hintsSwitch() const { return m_hints; }
    QLabel *summaryLabel() const { return m_summary; }
    ShopFreshnessNote *freshnessNote() const { return m_freshness; }
    QDialog *openSheet() const { return m_sheet; }

    void open(const ShopProductSheet &route);

Q_SIGNALS:
    /** "Nur Hinweise" was switched; the section keeps the flag across tabs. */
    void onlyHintsChanged(bool on);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    ShopStore &m_store;
    std::function<ShopGate()> m_gate;
    SyncStatusSource &m_status;
    ShopStockModel *m_model;
    QCheckBox *m_hints;
    QLabel *m_summary;
    ShopFreshnessNote *m_freshness;
    ShopProductTable *m_table;
    QPointer<QDialog> m_sheet;
};
