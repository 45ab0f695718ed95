#pragma once

#include "base/time/CalendarDate.h"
#include "domain/shop/ShopStatistics.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class ContentUnavailableView;
class CRMSearchable;
class InlineNotice;
class QLabel;
class QTableView;
class QToolButton;
class QUuid;
class QVBoxLayout;
class ShopFreshnessNote;
class ShopSaleSheet;
class ShopSalesPort;
class ShopSalesTableModel;
class SyncStatusSource;

/**
 * The "Verkäufe" tab: all sales of this device by period and search. Its host calls reload() on
 * every repository revision; an open sale sheet reloads with it.
 */
class ShopSalesView : public QWidget
{
    Q_OBJECT

public:
    using Today = std::function<CalendarDate()>;

    /** status feeds the freshness note below the figures. */
    ShopSalesView(ShopSalesPort &port, Today today, SyncStatusSource &status,
                  QWidget *parent = nullptr);
    /** Keeps the port for its own lifetime. */
    ShopSalesView(std::unique_ptr<ShopSalesPort> port, Today today, SyncStatusSource &status,
                  QWidget *parent = nullptr);
    ~ShopSalesView() override;

    /** Sales, figures and client names; a failed read keeps what was shown under its message. */
    void reload();
    /** "Hinweise anzeigen" of the figures: the stock tab narrowed to its hints. */
    void setOpenStockHints(std::function<void()> open);
    /** Shows the sale in its sheet. */
    void openSale(const QUuid &saleID);
    /** Moves the period to a new day; runs on its own each minute and on every reload. */
    void followToday();

    ShopSalesTableModel &model() const { return *m_model; }
    QTableView *table() const { return m_table; }
    CRMSearchable *search() const { return m_search; }
    QToolButton *periodButton() const { return m_period; }
    ContentUnavailableView *emptyView() const { return m_empty; }
    InlineNotice *loadErrorNotice() const { return m_loadError; }
    ShopSaleSheet *openSheet() const;
    QWidget *summary() const { return m_summary; }
    ShopFreshnessNote *freshnessNote() const { return m_freshness; }

private:
    void refreshChrome();
    void showRowMenu(const QPoint &position);

    std::unique_ptr<ShopSalesPort> m_ownedPort;
    ShopSalesPort &m_port;
    Today m_today;
    ShopSalesTableModel *m_model;
    InlineNotice *m_loadError;
    QToolButton *m_period;
    QLabel *m_count;
    CRMSearchable *m_search;
    QTableView *m_table;
    ContentUnavailableView *m_empty;
    QPointer<ShopSaleSheet> m_sheet;
    QWidget *m_summary = nullptr;
    ShopFreshnessNote *m_freshness;
    QVBoxLayout *m_top = nullptr;
    ShopStatistics m_statistics;
    std::function<void()> m_openStockHints;
    bool m_hasLoaded = false;
};
