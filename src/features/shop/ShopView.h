#pragma once

#include "domain/shop/ShopGate.h"
#include "features/shop/ShopTab.h"

#include <QtWidgets/QWidget>

#include <functional>

class QButtonGroup;
class QVBoxLayout;
class ShopStore;
class SyncStatusSource;
class TrashSyncState;

/**
 * The shop section's page: a segmented switch over the four tabs and the chosen tab's page
 * below it. Choosing a tab makes its page afresh, so a tab's own state (filter, sort order,
 * selection) starts over; only the stock table's "Nur Hinweise" survives, held here so that
 * the sales tab can turn it on.
 */
class ShopView : public QWidget
{
    Q_OBJECT

public:
    /** Asks the section for its gate as things stand at the moment of asking. */
    using GateSource = std::function<ShopGate()>;
    /** Makes the sale form's page with the section's gate. */
    using SalePage = std::function<QWidget *(GateSource gate, QWidget *parent)>;
    /**
     * Makes the sales list's page; status feeds its freshness note, openStockHints shows the
     * stock tab narrowed to hints.
     */
    using SalesPage = std::function<QWidget *(GateSource gate, SyncStatusSource &status,
                                              std::function<void()> openStockHints,
                                              QWidget *parent)>;

    /**
     * `session` tells the server's features of a succeeded session (none before one or
     * without sync); `status` is the sync state the freshness notes show. Both page makers
     * are required.
     */
    ShopView(ShopStore &store, StoreEnvironment environment, const TrashSyncState &session,
             SyncStatusSource &status, SalePage salePage, SalesPage salesPage,
             QWidget *parent = nullptr);
    ~ShopView() override;

    /** The gate as things stand now, built anew on every call; the shop is off in this build. */
    ShopGate gate() const;
    static ShopGate gateFor(StoreEnvironment environment,
                            std::optional<QSet<QString>> sessionFeatures);

    static QString title();

    ShopTab tab() const { return m_tab; }
    void setTab(ShopTab tab);
    bool stockHintsOnly() const { return m_stockHintsOnly; }
    void setStockHintsOnly(bool on);
    /** "Hinweise anzeigen" of the sales tab: the stock tab with "Nur Hinweise" on. */
    void openStockHints();

    /** The chosen tab's page. */
    QWidget *page() const { return m_page; }
    QButtonGroup *tabButtons() const { return m_tabButtons; }

private:
    QWidget *makePage(ShopTab tab);

    ShopStore &m_store;
    StoreEnvironment m_environment;
    const TrashSyncState &m_session;
    SyncStatusSource &m_status;
    SalePage m_salePage;
    SalesPage m_salesPage;
    ShopTab m_tab = ShopTab::Products;
    bool m_stockHintsOnly = false;
    QButtonGroup *m_tabButtons;
    QVBoxLayout *m_layout;
    QWidget *m_page = nullptr;
};
